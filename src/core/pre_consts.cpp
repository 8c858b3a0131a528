/*
 * Finds the English wording of a Chinese subtitle line and supplies the path of the save file. A
 * constant table ties each Chinese line to a TEXT_SPEECH text of PreConsts, and EnglishSubtitle
 * walks it from the top. The table is fixed at compile time, while the path is worked out at run
 * time and then kept.
 */
#include "core/pre_consts.h"

#include <array>
#include <utility>

#include "platform/storage/data_folder.h"

namespace game {

namespace {
using P = PreConsts;
// Every Chinese line the game shows as a subtitle, with its English wording.
constexpr std::array<std::pair<std::string_view, const char*>, 28> kEnglish{{
    {"这个地方太大了, 我需要支持.譬如说无人机 !",
     P::TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample},
    {"看起来需要用无人机来处理这个东西", P::TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING},
    {"这个地方需要打扫", P::TEXT_SPEECH_THISPLACENEEDSTOBECLEANED},
    {"那些蜡笔需要放在这里", P::TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE},
    {"我不会飞, 这里一定有东西.", P::TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE},
    {"多么奇怪的设计 !需要无人机才能使用电梯.", P::TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR},
    {"里面有东西,而且这个玻璃很易碎", P::TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE},
    {"天哪...这不是活物,是吗?", P::TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT},
    {"这个地方太空了, 一定有一些有用的东西", P::TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL},
    {"禁止无人机进入通风口 ? 这意味着... 无人机可以飞入 ..",
     P::TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO},
    {"捉迷藏 ? 是不是和刚才通风口的声音有关?",
     P::TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT},
    {"彩色数字... 1 2 3 4... 这是颜色的顺序吗?", P::TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR},
    {"大炮和火箭... 我知道如何使用它. 但是这个怪物... 是乌龟还是壁虎... 或者两者兼有 ?",
     P::TEXT_SPEECH_CANNONANDROCKET},
    {"用你的舌头去打大炮,很奇怪!并且不得不射击很多次来处理它, 太难了 !", P::TEXT_SPEECH_TONGUEONTHECANNONS},
    {"嗯.. 一个立方体, 有轮子和导轨. 所以它可以移动 ! 上面的那些... 我可以用无人机来推动它吗?",
     P::TEXT_SPEECH_ACUBEWITHWHEELSANDRAILS},
    {"这是谁?", P::TEXT_SPEECH_WHOISTHIS},
    {"哇... 我把它清理干净了, 不是吗 ?", P::TEXT_SPEECH_ICLEANEDITUP},
    {"我做到了! 现在,我的奖励是什么 ?", P::TEXT_SPEECH_WHATSMYREWARD},
    {"绝不 ! 它可以放在哪里?", P::TEXT_SPEECH_WHERECOULDITGO},
    {"火箭? 我必须再次射击一些怪物 ?", P::TEXT_SPEECH_AROCKETMONSTERSAGAIN},
    {"越多越好. 看起来它将成为一个硬核怪物 !", P::TEXT_SPEECH_THEMORETHEBETTER},
    {"这个道具可以帮助无人机的相机看得更清楚.这很好 !", P::TEXT_SPEECH_DRONECAMERASEESCLEARER},
    {"为遥控器找到 2 块电池", P::TEXT_SPEECH_FINDTWOBATTERIES},
    {"最后一个可以开始播放.你在哪里, 小电池 ?", P::TEXT_SPEECH_WHEREARELITTLEBATTERY},
    {"这里没有任何暗示.还有其他办法吗?", P::TEXT_SPEECH_NOHINTHERE},
    {"风会影响我的跳跃.需要等待风停,这样我才不会跳错地方.", P::TEXT_SPEECH_WINDSPOILSMYJUMPS},
    {"墙上的凹处... 还有里面的东西.", P::TEXT_SPEECH_AHOLLOWINTHEWALL},
    {"哈...可以用这架无人机到达高空", P::TEXT_SPEECH_THEDRONEREACHESHIGHPLACES},
}};
}  // namespace

// Matches the exact bytes, so spaces and punctuation count: the first row ends in a space and "!",
// and the same line without that space finds nothing. The result points to a string literal, so it
// stays valid for the whole run and must not be freed.
const char* PreConsts::EnglishSubtitle(std::string_view chinese) {
  // The table's size is written out as 28; a further row needs it raised to 29, or the code does
  // not compile.
  for (const auto& [zh, en] : kEnglish)
    if (zh == chinese) return en;
  // Null rather than an empty string marks a line without wording, so callers must test for it. An
  // empty `chinese` ends here too.
  return nullptr;
}

const std::string& PreConsts::Path_SAVEMAP() {
  // A function-local static is not built at program start, before the data folder is set up, and
  // is initialised only once even if two threads arrive together.
  static const std::string path = dw::PersistentDataPath() + "/SavePen.vornelt";
  return path;
}

}  // namespace game

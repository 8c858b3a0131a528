/*
 * Maps a Speech value to subtitle and voice, and plays it when the matching visitor enters a
 * trigger volume. The visitor's tag picks the table; a match disables the volume's collider, then
 * the hint goes to the HUD and the audio manager through ShowHint. Some player hints also run a
 * camera cut that locks the player, and one drone hint waits before it shows.
 */
#include "world/speech.h"

#include <array>
#include <string>

#include "core/audio_manager.h"
#include "core/pre_consts.h"
#include "platform/core/trace.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "world/camera_cut.h"

namespace game {

namespace {

/// Seconds the camera of a hint holds.
constexpr float kHintCutHold = 2.0f;
/// Seconds the drone waits before the colour-order hint.
constexpr float kColourOrderDelay = 2.0f;

using S = Speech;

// Columns are speech, first subtitle, second subtitle, voice and cut; a row that leaves out the
// last one gets no camera cut. No Speech value stands in both this table and the drone's, so a
// given volume answers to one kind of visitor.
constexpr std::array kPlayerHints{
    HintLine{S::TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample,
             "这个地方太大了, 我需要支持.譬如说无人机 !", "", "map1VoiceC1"},
    HintLine{S::TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING, "看起来需要用无人机来处理这个东西",
             "", "map1VoiceC4", true},
    HintLine{S::TEXT_SPEECH_THISPLACENEEDSTOBECLEANED, "这个地方需要打扫", "", "map1VoiceC6"},
    HintLine{S::TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE, "那些蜡笔需要放在这里", "", "map1VoiceC7"},
    HintLine{S::TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE, "我不会飞, 这里一定有东西.", "", "map1VoiceC11"},
    HintLine{S::TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR,
             "多么奇怪的设计 !需要无人机才能使用电梯.", "", "map1VoiceC12", true},
    HintLine{S::TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE, "里面有东西,而且这个玻璃很易碎", "",
             "map1VoiceC13", true},
    HintLine{S::TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT, "天哪...这不是活物,是吗?", "", ""},
    HintLine{S::TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL,
             "这个地方太空了, 一定有一些有用的东西", "", "map1VoiceC15"},
    HintLine{S::TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT,
             "捉迷藏 ? 是不是和刚才通风口的声音有关?", "", "voiceCharacter9"},
    HintLine{S::TEXT_SPEECH_CANNONANDROCKET,
             "大炮和火箭... 我知道如何使用它. 但是这个怪物... 是乌龟还是壁虎... 或者两者兼有 ?",
             "用你的舌头去打大炮,很奇怪!并且不得不射击很多次来处理它, 太难了 !", "voiceCharacter12"},
};

constexpr std::array kDroneHints{
    HintLine{S::TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO,
             "禁止无人机进入通风口 ? 这意味着... 无人机可以飞入 ..", "", "voiceCharacter7"},
    HintLine{S::TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR,
             "彩色数字... 1 2 3 4... 这是颜色的顺序吗?", "", "voiceCharacter11"},
};

// Scans in order and returns a copy of the first match. The copy may outlive the call because its
// views point at string literals. Speech::NONE has no row in either table and so yields nothing.
template <size_t N>
std::optional<HintLine> Find(const std::array<HintLine, N>& table, Speech speech) {
  for (const HintLine& h : table) {
    if (h.speech == speech) return h;
  }
  return std::nullopt;
}

void DisableOwnBox(dw::Component& c) {
  if (auto* box = c.gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace

std::optional<HintLine> PlayerHint(Speech speech) { return Find(kPlayerHints, speech); }

std::optional<HintLine> DroneHint(Speech speech) { return Find(kDroneHints, speech); }

void ShowHint(std::string_view text, std::string_view text2, std::string_view voice) {
  DW_TRACE("story", "hint {}", text);
  UIManager* ui = UIManager::ins.Get();
  if (ui && ui->gamePlay) ui->gamePlay->UpdateTextSpeech(text, text2);
  AudioManager* audio = AudioManager::ins.Get();
  // HUD and voice are independent: a row with an empty voice still shows its subtitle, and a
  // missing HUD does not silence the clip.
  if (audio && !voice.empty()) audio->PlayOtherSoundSpeech(voice);
}

void BoxDisplaySpeech::OnTriggerEnter(dw::Collider& other) {
  if (other.gameObject()->CompareTag(PreConsts::TAG_PLAYER)) {
    // The collider is disabled only after a hint is found, so a player walking through a drone
    // volume leaves it armed for the drone.
    if (auto hint = PlayerHint(speech)) PlayPlayerHint(*hint);
  }
  if (other.gameObject()->CompareTag(PreConsts::TAG_DRONE)) {
    if (auto hint = DroneHint(speech)) {
      // Disarmed before the delay starts, so a drone that leaves and returns within those 2 s does
      // not queue the hint twice.
      DisableOwnBox(*this);
      const bool delayed = speech == Speech::TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR;
      if (delayed) {
        StartRoutine(DroneHintAfter(*hint, kColourOrderDelay));
      } else {
        ShowHint(hint->text, hint->text2, hint->voice);
      }
    }
  }
}

void BoxDisplaySpeech::PlayPlayerHint(const HintLine& hint) {
  DisableOwnBox(*this);
  if (speech == Speech::TEXT_SPEECH_THISPLACENEEDSTOBECLEANED) {
    for (auto& obj : objText) {
      if (obj) obj->SetActive(false);
    }
  }
  ShowHint(hint.text, hint.text2, hint.voice);
  if (hint.cut) StartRoutine(CameraCut());
}

// Switches to the hint camera and holds the player for 2 s, then releases both together. The blend
// time has to stay set while the view travels back, so it is zeroed only after a further
// kCutBlendTime.
dw::Routine BoxDisplaySpeech::CameraCut() {
  DW_TRACE("story", "cut to {}", cam ? std::string_view(cam->name()) : std::string_view("no camera"));
  if (cam) cam->SetActive(true);
  LockPlayerForCut(true);
  SetCutBlendTime(kCutBlendTime);
  co_await dw::Wait(kHintCutHold);
  if (cam) cam->SetActive(false);
  LockPlayerForCut(false);
  DW_TRACE("story", "cut back from {}", cam ? std::string_view(cam->name()) : std::string_view("no camera"));
  co_await dw::Wait(kCutBlendTime);
  SetCutBlendTime(0.0f);
}

// Takes the hint by value because the caller's optional is gone by the time the wait ends.
dw::Routine BoxDisplaySpeech::DroneHintAfter(HintLine hint, float delay) {
  co_await dw::Wait(delay);
  ShowHint(hint.text, hint.text2, hint.voice);
}

}  // namespace game

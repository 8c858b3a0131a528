#pragma once
// Spoken hints: a trigger volume holding one Speech value shows its subtitle and plays its voice
// when the player (or, for two hints, the drone) enters; three hints cut to a camera for 2 s.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace game {

/// Which hint a BoxDisplaySpeech plays.
enum class Speech : int32_t {
  NONE = 0,
  TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample = 1,
  TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING = 2,
  TEXT_SPEECH_THISPLACENEEDSTOBECLEANED = 3,
  TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE = 4,
  TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE = 5,
  TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR = 6,
  TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE = 7,
  TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT = 8,
  TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL = 9,
  TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO = 10,
  TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT = 11,
  TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR = 12,
  TEXT_SPEECH_CANNONANDROCKET = 13,
};

/// One row of a hint table: what the hint shows and plays.
struct HintLine {
  Speech speech = Speech::NONE;
  std::string_view text;
  /// Second subtitle, shown 5.3 s after the first; empty for none.
  std::string_view text2;
  /// Voice clip; empty for none.
  std::string_view voice;
  /// True: the hint cuts to its camera for 2 s.
  bool cut = false;
};

/// The player's hint for `speech`, or nothing when the player has none for it.
std::optional<HintLine> PlayerHint(Speech speech);
/// The drone's hint for `speech`, or nothing when the drone has none for it.
std::optional<HintLine> DroneHint(Speech speech);

/// Shows `text` (and `text2` later when given) on the HUD; plays `voice` on the speech channel
/// when given.
void ShowHint(std::string_view text, std::string_view text2, std::string_view voice);

class BoxDisplaySpeech : public dw::Component {
  DW_COMPONENT(BoxDisplaySpeech, dw::Component)
 public:
  /// The hint this volume plays.
  Speech speech = Speech::NONE;
  /// Objects hidden by the cleaning hint.
  std::vector<dw::Ref<dw::SceneObject>> objText;
  /// The camera shown during the camera cut.
  dw::Ref<dw::SceneObject> cam;

  template <class V>
  void Fields(V& v) {
    v("speech", speech);
    v("objText", objText);
    v("cam", cam);
  }

  /// The player or the drone entering plays its hint for this volume, if it has one.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  void PlayPlayerHint(const HintLine& hint);
  dw::Routine CameraCut();
  dw::Routine DroneHintAfter(HintLine hint, float delay);
};

}  // namespace game

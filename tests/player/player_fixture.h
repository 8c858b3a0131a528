#pragma once
// PlayerTest: the headless engine with storage in a fresh folder, the action map, the null audio
// device, tweens, real physics and the UI, the game's content folder (its player template and
// sounds), and the lit test room of data/player_room.json with the HUD shown. Frames are 1/60 s.

#include <filesystem>
#include <string>

#include "core/game_controller.h"
#include "engine_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/services/local_services.h"
#include "platform/ui/event_system.h"
#include "player/fixed_touch_field.h"
#include "player/game_joystick.h"
#include "player/player_movement.h"
#include "player/set_cam_control.h"
#include "temp_folder.h"

namespace playertest {

inline constexpr float kFrame = dwtest::kFrame60;

/// A temporary folder that outlives the engine of the test (it is a base constructed first).
class TempDataFolder {
 protected:
  dwtest::TempFolder folder_{"dw-player"};
  std::filesystem::path dataDir_ = folder_.path();
};

/// Sets up the engine's systems and the game's types on `engine` with storage in `dataDir`.
void InstallPlayerSystems(dw::Engine& engine, const std::filesystem::path& dataDir);

class PlayerTest : public TempDataFolder, public dwtest::EngineTest {
 protected:
  PlayerTest();

  /// Instantiates the room (`file` in data/), shows the HUD and lets the player land (about half
  /// a second).
  void LoadRoom(const std::string& file = "player_room.json");
  /// The player at the moment (null once destroyed).
  game::PlayerMovement* player();
  game::SetCamControl& look() { return *player()->setCamControl; }
  game::GameJoystick& stick();
  game::FixedTouchField& touchField();
  dw::InputSystem& input() { return *input_; }
  dw::ActionMap& actions() { return *actions_; }
  dw::EventSystem& ui() { return *ui_; }
  dw::SceneObject& Object(const std::string& path);
  /// Feeds a key going down or up.
  void Key(dw::Key key, bool down) { input_->FeedKey(key, down); }
  /// Plays for `seconds` of whole frames.
  void Run(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5), kFrame); }
  /// Plays until the local ad network has a rewarded video ready (at most 5 s).
  void WaitForRewardedVideo() {
    for (int i = 0; i < 300 && !dw::Services::Get().ads().IsRewardedVideoAvailable(); ++i) Step(1, kFrame);
  }
  /// Skips the ad card on screen, then waits for the next rewarded video.
  void SkipAdCard() {
    if (auto* local = dynamic_cast<dw::LocalServices*>(&dw::Services::Get()))
      if (dw::AdCard* card = local->cardOnScreen()) card->Skip();
    WaitForRewardedVideo();
  }
  /// Puts the player's feet at `position` (the capsule follows before the next physics step).
  void Teleport(dw::Vec3 position);
  /// Trace lines so far with "audio play <clip>" / "audio stop <clip>".
  int Plays(const std::string& clip) const { return TraceCount("audio play " + clip + " "); }
  int Stops(const std::string& clip) const { return TraceCount("audio stop " + clip + " "); }

 private:
  dw::InputSystem* input_ = nullptr;
  dw::ActionMap* actions_ = nullptr;
  dw::EventSystem* ui_ = nullptr;
};

}  // namespace playertest

#pragma once
// CoreTest: the headless engine with storage in a fresh folder, the null audio device, tweens,
// physics and input, the test content of tests/core/data, and the small game scene loaded on
// request. Frames are 1/32 s, so whole seconds are whole frames.

#include <filesystem>
#include <string>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/map_controller.h"
#include "engine_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/data/content_library.h"
#include "platform/input/input.h"
#include "temp_folder.h"

namespace coretest {

inline constexpr float kFrame = 1.0f / 32.0f;

/// A temporary folder that outlives the engine of the test (it is a base constructed first).
class DataFolder {
 protected:
  dwtest::TempFolder dataFolder_{"dw-core"};
  std::filesystem::path dataDir_ = dataFolder_.path();
};

/// Records the order of lifecycle events of the objects it sits on, with the value of the
/// objective counter 2 seen at that moment.
class OrderProbe : public dw::Component {
  DW_COMPONENT(OrderProbe, dw::Component)
 public:
  std::string label;
  template <class V>
  void Fields(V& v) {
    v("label", label);
  }
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class CoreTest : public DataFolder, public dwtest::EngineTest {
 protected:
  CoreTest();
  ~CoreTest() override;

  /// Instantiates scenes/game.json and runs one frame, so every manager has started.
  void LoadGame();
  /// Runs whole frames of kFrame for `seconds`.
  void Run(double seconds);

  dw::ContentLibrary& content() { return *content_; }
  dw::InputSystem& input() { return *input_; }
  game::GameController& controller() { return *game::GameController::ins; }
  game::GameManager& manager() { return *game::GameManager::ins; }
  game::AudioManager& audio() { return *game::AudioManager::ins; }
  game::MapController& map() { return *controller().mapController; }
  /// The object at `path`, failing the test when there is none.
  dw::SceneObject& Object(const std::string& path);
  /// The audio source on the object at `path`.
  dw::AudioSource& Source(const std::string& path);

 private:
  dw::ContentLibrary* content_ = nullptr;
  dw::InputSystem* input_ = nullptr;
};

}  // namespace coretest

#pragma once
// ServicesTest: the player fixture's engine systems with the desktop build's local services
// (content/services.json, adjusted per test; the build's keys with a known attribution token)
// and the game scene of content/scenes/game.json. Frames are 1/60 s.

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/services/local_services.h"
#include "player_fixture.h"
#include "services/manager_ads.h"

namespace servicestest {

inline constexpr float kFrame = dwtest::kFrame60;

class ServicesTest : public playertest::TempDataFolder, public dwtest::EngineTest {
 protected:
  /// The attribution token this fixture hands to the services.
  static constexpr const char* kToken = "q7w2e9r4t1y8";

  ServicesTest();

  /// Installs the local services with content/services.json changed by `adjust`.
  void Install(const std::function<void(dw::LocalServiceSettings&)>& adjust = {});
  /// Creates the game scene's objects, calls `beforeFirstFrame`, then runs the first frame.
  void LoadGame(const std::function<void()>& beforeFirstFrame = {});
  /// Install and LoadGame in one.
  void Start(const std::function<void(dw::LocalServiceSettings&)>& adjust = {}) {
    Install(adjust);
    if (!HasFatalFailure()) LoadGame();
  }
  /// Plays for `seconds` of whole frames.
  void Run(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5), kFrame); }
  /// Log lines so far that start with one of `prefixes`, in order.
  std::vector<std::string> LinesStartingWith(const std::vector<std::string>& prefixes) const;

  dw::LocalServices& local() { return *local_; }
  game::ManagerAds& ads() { return *game::ManagerAds::ins; }

 private:
  dw::LocalServices* local_ = nullptr;
};

}  // namespace servicestest

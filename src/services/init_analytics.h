#pragma once
// InitAnalytics: at creation, starts the analytics service behind its dependency check and the
// social SDK. The check's continuation runs on a worker thread: it only switches collection on
// (whatever the status) and logs a status other than available.
//
// While the social SDK covers the game with its own screen the time scale is 0. The time scale
// the game had when it was covered is kept and given back when the game shows again, so a game
// paused behind the pause popup stays paused; a second "covered" in a row keeps the first value
// (it would otherwise keep the 0 just set), and "shown" without a "covered" before it changes
// nothing.

#include "platform/core/component.h"

namespace game {

class InitAnalytics : public dw::Component {
  DW_COMPONENT(InitAnalytics, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}

  /// Starts the dependency check and the social SDK.
  void Awake() override;

  /// The social SDK finished starting: reports the app opened, or logs that it failed.
  void InitCallback();
  /// The social SDK covers the game (false) or shows it again (true).
  void OnHideGame(bool isGameShown);

 private:
  bool covered_ = false;
  float timeScaleBeforeCover_ = 1.0f;
};

}  // namespace game

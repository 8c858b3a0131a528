#pragma once
// SocialSdk: the social network's SDK, started at launch so the game's installs and sessions
// count there. The desktop build only writes log and trace lines (LocalSocialSdk).
//
// Calls are made on the main thread; callbacks arrive on the main thread, never inside the call
// that caused them.

#include <functional>

namespace dw {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;

  virtual bool IsInitialized() const = 0;
  /// Starts the SDK. `onInitComplete` follows whether or not it worked (ask IsInitialized);
  /// `onHideGame` receives false whenever the SDK covers the game with its own screen and true
  /// when the game is shown again. Either may be empty.
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool isGameShown)> onHideGame) = 0;
  /// Reports that the app was opened; needs a finished Init (else one log line).
  virtual void ActivateApp() = 0;
};

}  // namespace dw

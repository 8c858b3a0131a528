#pragma once
// LocalSocialSdk: the desktop build's social SDK. Init completes after its latency (succeeding
// or not as the settings say); ActivateApp needs a finished Init. CoverGame stands for the SDK
// putting its own screen over the game (a login or share dialog): the hide callback hears false,
// and true once the game shows again. Trace category "services", lines starting "social".

#include <functional>

#include "platform/services/service_settings.h"
#include "platform/services/social_sdk.h"

namespace dw {

class LocalHub;

class LocalSocialSdk final : public SocialSdk {
 public:
  LocalSocialSdk(LocalHub& hub, SocialSettings settings);

  // SocialSdk
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
  void ActivateApp() override;

  /// The SDK covers the game with its own screen (true) or takes it away (false).
  void CoverGame(bool covered);
  /// Number of ActivateApp calls that counted.
  int activations() const { return activations_; }

 private:
  LocalHub& hub_;
  SocialSettings settings_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::function<void(bool)> onHideGame_;
  int activations_ = 0;
};

}  // namespace dw

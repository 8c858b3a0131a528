#pragma once
// NullAudioDevice: plays nothing and keeps time, for headless runs and tests. Playback
// advances in unscaled time, so a one-shot clip stops playing after its length.

#include "platform/audio/audio_device.h"

namespace dw {

class NullAudioDevice final : public AudioDevice {
 public:
  std::string_view name() const override { return "null"; }
};

}  // namespace dw

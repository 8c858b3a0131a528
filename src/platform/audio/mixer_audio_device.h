#pragma once
// MixerAudioDevice: sends voices to the sound card through SDL_mixer, one mixer channel per
// playing voice. Channels are added (doubling) whenever every channel is busy, so no sound is
// ever dropped for want of one. Voices keep time as on every device (see AudioDevice).

#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/result.h"

namespace dw {

class MixerAudioDevice final : public AudioDevice {
 public:
  /// Opens the default output at the shared clip format. Fails (with SDL's reason) when
  /// there is no usable sound output.
  static Result<std::unique_ptr<MixerAudioDevice>> Open();
  ~MixerAudioDevice() override;

  std::string_view name() const override { return "mixer"; }
  /// Mixer channels allocated so far.
  int channelCount() const { return static_cast<int>(channels_.size()); }

 private:
  struct Channel;
  MixerAudioDevice() = default;

  bool OnStart(size_t slot, const Voice& voice) override;
  void OnStop(size_t slot) override;
  void OnPaused(size_t slot, bool paused) override;
  void OnVolume(size_t slot, float volume) override;
  void OnLoop(size_t slot, const Voice& voice) override;
  void OnMasterVolume(float volume) override;
  void OnDevicePaused(bool paused) override;
  void OnAdvance() override;
  bool Grow(size_t needed);

  // Boxed so the chunk each channel hands the mixer keeps its address when the list grows.
  std::vector<std::unique_ptr<Channel>> channels_;
  bool open_ = false;
};

}  // namespace dw

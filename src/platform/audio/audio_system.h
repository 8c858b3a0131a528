#pragma once
// AudioSystem: owns the audio device and the list of playing sources. Once per frame, after
// the routines, it hands field changes of playing sources to the device, moves playback on by
// the frame's unscaled time, and marks sources whose one-shot clip ended. Playback runs on at
// time scale 0 and stops while the application is paused.

#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine_system.h"

namespace dw {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;

  AudioDevice& device() { return *device_; }
  /// Volume 0..1 applied to every source.
  void SetMasterVolume(float volume) { device_->SetMasterVolume(volume); }
  float masterVolume() const { return device_->masterVolume(); }
  /// Sources playing or paused now.
  int activeSourceCount() const { return static_cast<int>(sources_.size()); }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void ApplicationPause(bool paused) override;
  void Shutdown() override;

 private:
  friend class AudioSource;
  void Track(AudioSource* source);
  void Untrack(AudioSource* source);

  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> waiting_;  // sources whose clip was not made before this frame
};

}  // namespace dw

#pragma once
// AudioDevice: where playing clips go. A device plays voices (one clip each, with a volume and
// a loop flag) and keeps their playback position in unscaled seconds. The null device only
// keeps time, for headless runs and tests; the mixer device also sends the sound to the
// sound card. Both keep voices the same way, so game code sees the same timing on either.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace dw {

/// Identifies one voice on a device; 0 is no voice. Ids are never reused, so an id whose voice
/// ended reads as not alive.
using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice();

  /// "null" or "mixer".
  virtual std::string_view name() const = 0;

  /// Starts `clip` from its beginning; returns its voice, or 0 (with a log line) when the
  /// device cannot play it. A clip that is not made yet is asked for at once; its voice waits,
  /// keeping its place at the start, and sounds from the first Advance that finds it ready.
  VoiceId Start(const AudioClipRef& clip, float volume, bool loop);
  /// Ends the voice at once (a voice that already ended is ignored).
  void Stop(VoiceId voice);
  /// Holds or resumes the voice where it is.
  void SetPaused(VoiceId voice, bool paused);
  /// Volume 0..1 of the voice (0 while its source is muted); master volume applies on top.
  void SetVolume(VoiceId voice, float volume);
  /// A looping voice starts over at its end; a one-shot ends there.
  void SetLoop(VoiceId voice, bool loop);

  /// True from Start until Stop or until a one-shot reaches its end (paused voices are alive).
  bool IsAlive(VoiceId voice) const { return Find(voice) != nullptr; }
  bool IsPaused(VoiceId voice) const;
  /// True while the voice waits for its clip to be made.
  bool IsWaiting(VoiceId voice) const;
  /// Seconds into the clip (within the current round of a loop); 0 for a dead voice.
  double Position(VoiceId voice) const;
  /// Voices alive now.
  int aliveCount() const { return alive_; }

  /// Moves every unpaused voice on by `unscaledSeconds` and ends one-shots that reached
  /// their end. Called once per frame.
  void Advance(double unscaledSeconds);
  /// Application focus: while paused nothing advances or sounds.
  void SetDevicePaused(bool paused);
  bool devicePaused() const { return devicePaused_; }

  /// Volume 0..1 applied to everything.
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }

 protected:
  struct Voice {
    VoiceId id = 0;  // 0 while the slot is free
    AudioClipRef clip;
    double length = 0.0;
    double position = 0.0;
    float volume = 1.0f;
    bool loop = false;
    bool paused = false;
    bool waiting = false;  // the clip is not made yet; the device has not been told
  };

  /// Reserves room for the voices of a busy scene, so that starting one does not allocate.
  AudioDevice();
  /// Slot index of the voice, packed into its id.
  static size_t SlotOf(VoiceId id) { return static_cast<size_t>(id & 0xffffffffu); }
  const std::vector<Voice>& voices() const { return voices_; }

  // Hooks for a device that sends the sound somewhere. `slot` is stable for the voice's life.
  /// Returns false when the sound cannot start (the voice is then not created).
  virtual bool OnStart(size_t /*slot*/, const Voice& /*voice*/) { return true; }
  virtual void OnStop(size_t /*slot*/) {}
  virtual void OnPaused(size_t /*slot*/, bool /*paused*/) {}
  virtual void OnVolume(size_t /*slot*/, float /*volume*/) {}
  virtual void OnLoop(size_t /*slot*/, const Voice& /*voice*/) {}
  virtual void OnMasterVolume(float /*volume*/) {}
  virtual void OnDevicePaused(bool /*paused*/) {}
  /// After the clock moved: a device may restart or end voices from what it hears.
  virtual void OnAdvance() {}
  /// Ends a voice from inside the device (its sound already stopped).
  void EndVoice(size_t slot);

 private:
  const Voice* Find(VoiceId id) const;
  Voice* Find(VoiceId id);

  std::vector<Voice> voices_;
  std::vector<size_t> freeSlots_;
  uint32_t generation_ = 0;
  int alive_ = 0;
  float master_ = 1.0f;
  bool devicePaused_ = false;
};

}  // namespace dw

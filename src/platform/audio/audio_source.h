#pragma once
// AudioSource: plays one clip at a time on its object. Play always starts the clip from its
// beginning (restarting it when it already plays); mute silences the source while its clip
// keeps playing and its time runs on; a source stops when it is disabled or its object is
// deactivated or destroyed. Changes to volume, mute and loop reach a playing clip within the
// frame; a new clip takes effect at the next Play.
//
// Trace (category "audio"): "play <clip> on <object>", "stop ...", "pause ...", "unpause ...".
// A stop is traced only when something was sounding or paused.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace dw {

class AudioSystem;

class AudioSource : public Component {
  DW_COMPONENT(AudioSource, Component)
 public:
  AudioSource() = default;
  /// Copies the fields only; the copy is silent until played.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  /// The clip Play starts.
  AudioClipRef clip;
  /// Loudness 0..1 (values outside are clamped).
  float volume = 1.0f;
  /// Starts over at the end of the clip instead of stopping.
  bool loop = false;
  /// Silences the source without stopping it.
  bool mute = false;
  /// Plays the clip whenever the source becomes active and enabled.
  bool playOnAwake = true;

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("volume", volume);
    v("loop", loop);
    v("mute", mute);
    v("playOnAwake", playOnAwake);
  }

  /// Starts the clip from its beginning. Without a clip, on a disabled source or an inactive
  /// object, or with no audio system, nothing plays and one log line says why.
  void Play();
  /// Ends playback; the next Play starts from the beginning.
  void Stop();
  /// Holds playback where it is (a source that is not playing ignores it).
  void Pause();
  /// Carries on after Pause from where it was held.
  void UnPause();

  /// True while the clip plays, muted or not; false when paused, stopped or ended.
  bool isPlaying() const;
  bool isPaused() const;
  /// Seconds into the clip (within the current round of a loop); 0 when stopped or ended.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* System();
  AudioDevice* Device() const;
  float EffectiveVolume() const;
  /// Hands changed volume, mute and loop to the playing voice.
  void Sync();
  /// The voice ended on its own.
  void Ended();

  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;
  const AudioClip* playing_ = nullptr;  // kept alive by the voice
  bool paused_ = false;
  float sentVolume_ = 0.0f;
  bool sentLoop_ = false;
  int trackIndex_ = -1;
};

}  // namespace dw

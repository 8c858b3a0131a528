#pragma once
// Sound: a sound name bound to a clip and the settings it plays with; NameSound: the sound kind
// a BoxAudio names.

#include <cstdint>
#include <string>

#include "platform/audio/audio_clip.h"

namespace game {

struct Sound {
  Sound() = default;
  /// Sets the name, the clip and the loop flag only.
  Sound(std::string names, dw::AudioClipRef c, bool l)
      : name(std::move(names)), clip(std::move(c)), loop(l) {}

  /// The name callers play it by; compared exactly.
  std::string name;
  /// Index of the source that plays it; the audio manager assigns it before its first frame.
  int32_t number = 0;
  dw::AudioClipRef clip;
  /// Volume applied to the source each time the record is played.
  float volume = 1.0f;
  /// Kept for the authors; nothing reads it.
  float pitch = 1.0f;
  /// Loop flag applied to the source each time the record is played.
  bool loop = false;
  /// Kept for the authors; nothing reads it.
  bool playAwake = false;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("number", number);
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playAwake", playAwake);
  }
};

enum class NameSound : int32_t { NONE = 0 };

}  // namespace game

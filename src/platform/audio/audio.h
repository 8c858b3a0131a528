#pragma once
// The audio subsystem's entry points for the runner and the game: type registration, the
// device choice, and loading the game's clips.

#include <string>

#include "platform/audio/register_audio_types.h"
#include "platform/core/result.h"

namespace dw {

class Engine;
class AudioSystem;

enum class AudioDeviceKind {
  /// No sound; playback keeps time (headless runs, tests).
  Null = 0,
  /// The sound card through SDL_mixer; falls back to Null with a log line when it cannot open.
  Mixer = 1,
};

/// Adds the audio system with the chosen device to `engine` (once; a second call returns the
/// system already there) and returns it.
AudioSystem& InstallAudio(Engine& engine, AudioDeviceKind kind);

/// Loads the game's clips: `<contentDir>/audio/sounds.json` (synthesized effects and music)
/// and `<contentDir>/audio/voices.json` (spoken lines). Returns the number of clips loaded.
Result<int> LoadAudioContent(const std::string& contentDir);

}  // namespace dw

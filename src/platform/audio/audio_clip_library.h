#pragma once
// AudioClipLibrary: every clip the game can name, keyed by name. Clips come from manifests
// (JSON lists of sound files and synthesized descriptions, read at start-up) or are added in
// code. Scene files name clips through AssetField<AudioClipRef>, which looks them up here and
// asks for them to be made: a manifest's clips are rendered or decoded on worker threads when
// a scene first names them, never all at start. With a cache folder, made clips are kept there
// as files keyed by a hash of their description (or of their sound file), and later starts map
// them from the file instead of making them again.
//
// Manifest:
//   { "clips": [
//       { "name": "OpenDoor", "duration": 0.9, "gain": 0.8, "layers": [
//           { "wave": "saw", "frequency": 90, "sweepTo": 60, "lowpass": 900,
//             "envelope": { "attack": 0.02, "decay": 0.3, "sustain": 0.4, "release": 0.3 } } ] },
//       { "name": "map1VoiceC1", "file": "voice/map1VoiceC1.ogg", "text": "..." } ] }
// `file` is relative to the manifest's folder; `text` (the words of a voice line) is kept for
// the voice tool and ignored here. The layer keys are the fields of SynthLayer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/result.h"

namespace dw {

class AudioClipLibrary {
 public:
  /// Adds `clip` under its name, replacing a clip of the same name (sources that hold the old
  /// one keep playing it).
  static void Add(std::shared_ptr<const AudioClip> clip);
  /// The clip called `name`, or an empty handle.
  static AudioClipRef Find(std::string_view name);
  /// Reads every clip of the manifest at `path`; the clips are made later (see above). Every entry is checked
  /// first; when any is wrong nothing is added and the error lists each problem on its own line as
  /// "<path>:line:column: clips[i].field: <what>". Returns the number of clips added. Clip files must stay
  /// inside `contentFolder` (empty: the manifest's own folder); one that leaves it is refused unopened.
  static Result<int> LoadManifest(const std::string& path, const std::string& contentFolder = {});
  /// Keeps made clips in `folder` ("" keeps none; the folder is created when needed).
  static void SetCacheFolder(const std::string& folder);
  /// Makes every clip not made yet, on the workers and this thread, and returns when all are.
  static void MakeAll();
  /// Names of every clip, sorted.
  static std::vector<std::string> Names();
  static size_t size();
  /// Forgets every clip (handles already given out stay valid).
  static void Clear();
};

}  // namespace dw

#pragma once
// AudioClip: a sound held in memory, decoded or rendered once when it loads, in the one sample
// format every device plays (16-bit signed stereo at 44.1 kHz), so starting a sound never
// converts or allocates. AudioClipRef is the shared handle components keep.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/data/asset_field.h"

namespace dw {

/// Frames per second of every clip and device.
inline constexpr int kAudioSampleRate = 44100;
/// Interleaved channels of every clip (left, right).
inline constexpr int kAudioChannels = 2;

class AudioClip {
 public:
  /// `samples` are interleaved stereo frames; an odd trailing sample is dropped.
  AudioClip(std::string name, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  /// Length in seconds.
  double length() const { return static_cast<double>(frameCount()) / kAudioSampleRate; }
  /// Stereo frames (one left and one right sample each).
  size_t frameCount() const { return samples_.size() / kAudioChannels; }
  /// Interleaved left/right samples.
  const std::vector<int16_t>& samples() const { return samples_; }
  /// Largest absolute sample as a fraction of full scale (0 for silence).
  float peak() const;
  /// Root mean square of all samples as a fraction of full scale (0 for silence).
  float rms() const;

 private:
  std::string name_;
  std::vector<int16_t> samples_;
};

/// Decodes a WAV (any PCM or float layout SDL reads) or Ogg Vorbis file into a clip named
/// `name`, converted to the shared format. Errors name the file and the reason.
Result<std::shared_ptr<const AudioClip>> LoadAudioClipFile(std::string name, const std::string& path);

/// A shared, possibly empty handle to a clip; scene files write it as the clip's name.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  const AudioClip* get() const { return clip_.get(); }
  const AudioClip* operator->() const { return clip_.get(); }
  const AudioClip& operator*() const { return *clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  const std::shared_ptr<const AudioClip>& shared() const { return clip_; }
  /// The clip's name, or "" for none.
  const std::string& name() const;

  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) { return a.clip_ == b.clip_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

template <>
struct AssetField<AudioClipRef> {
  static constexpr const char* kKind = "audio clip";
  /// Finds `name` in the clip library; "" gives no clip. Unknown names fail with
  /// "no audio clip named <name>".
  static bool FromName(std::string_view name, AudioClipRef& out, std::string& error);
  static std::string ToName(const AudioClipRef& value) { return value.name(); }
};

}  // namespace dw

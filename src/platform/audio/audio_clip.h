#pragma once
// AudioClip: a sound in the one sample format every device plays (16-bit signed stereo at
// 44.1 kHz), so starting a sound never converts or allocates. A clip is either made at once
// from samples, or made later: its samples are rendered, decoded or read from the clip cache
// by a worker thread after Request(), or on the first thread that reads them. The samples of a
// cached clip are mapped from its cache file rather than held on the heap, so a long music bed
// pages in from disk as it plays. AudioClipRef is the shared handle components keep.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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

/// The samples of a clip: held on the heap (`owned`) or in memory kept alive by `keep` (a
/// mapped file), starting at `data`.
struct ClipSamples {
  std::vector<int16_t> owned;
  std::shared_ptr<const void> keep;
  const int16_t* data = nullptr;
  size_t count = 0;
};

/// Makes the samples of a clip that is made later; an error makes the clip silent.
using ClipMaker = std::function<Result<ClipSamples>()>;

class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  /// `samples` are interleaved stereo frames; an odd trailing sample is dropped.
  AudioClip(std::string name, std::vector<int16_t> samples);
  /// A clip made later by `make` (see Request and Wait).
  AudioClip(std::string name, ClipMaker make);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  /// True once the samples are there (or making them failed); never waits.
  bool ready() const { return state_.load(std::memory_order_acquire) == kReady; }
  /// Asks a worker thread to make the clip; `urgent` puts it ahead of the others waiting.
  /// Nothing happens when the clip is ready or on its way.
  void Request(bool urgent = false) const;
  /// Makes the clip on this thread, or waits for the thread already making it.
  void Wait() const;
  /// Why making the clip failed ("" when it did not); waits for the clip.
  const std::string& error() const;

  /// Length in seconds; waits for the clip.
  double length() const { return static_cast<double>(frameCount()) / kAudioSampleRate; }
  /// Stereo frames (one left and one right sample each); waits for the clip.
  size_t frameCount() const;
  /// Interleaved left/right samples; waits for the clip.
  std::span<const int16_t> samples() const;
  /// Largest absolute sample as a fraction of full scale (0 for silence).
  float peak() const;
  /// Root mean square of all samples as a fraction of full scale (0 for silence).
  float rms() const;

 private:
  friend class ClipWorkers;
  static constexpr int kPending = 0, kQueued = 1, kMaking = 2, kReady = 3;
  /// Makes the clip when nobody has started it; false when another thread has.
  bool TryMake() const;

  std::string name_;
  mutable std::atomic<int> state_{kReady};
  mutable ClipMaker make_;
  mutable ClipSamples samples_;
  mutable std::string error_;
};

/// Decodes a WAV (any PCM or float layout SDL reads) or Ogg Vorbis file into a clip named
/// `name`, converted to the shared format. Errors name the file and the reason. Safe to call
/// from several threads at once.
Result<std::shared_ptr<const AudioClip>> LoadAudioClipFile(std::string name, const std::string& path);
/// Decodes the WAV or Ogg Vorbis bytes of the file at `path` (named in errors) into samples
/// of the shared format.
Result<std::vector<int16_t>> DecodeAudioFile(const std::string& path, const std::vector<uint8_t>& file);
/// Reads a whole file of at most 256 MiB.
Result<std::vector<uint8_t>> ReadAudioFile(const std::string& path);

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
  /// Finds `name` in the clip library and asks for the clip to be made; "" gives no clip.
  /// Unknown names fail with "no audio clip named <name>".
  static bool FromName(std::string_view name, AudioClipRef& out, std::string& error);
  static std::string ToName(const AudioClipRef& value) { return value.name(); }
};

}  // namespace dw

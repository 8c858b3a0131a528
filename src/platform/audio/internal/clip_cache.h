#pragma once
// The clip cache: samples of rendered and decoded clips kept as files named by a hash of what
// they were made from, so a later start maps them instead of making them again. A file holds a
// header (magic, key, sample count, checksum) and the raw samples; a file that is missing,
// short, of another key or whose checksum does not match is not used (and is made again).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/audio/audio_clip.h"

namespace dw {

/// Hash of `bytes` continuing from `seed`.
uint64_t HashClipBytes(const void* bytes, size_t size, uint64_t seed);

/// The samples cached under `key` in `folder`, mapped read-only; nothing when not usable.
std::optional<ClipSamples> ReadCachedClip(const std::filesystem::path& folder, uint64_t key);
/// Stores `samples` under `key` in `folder` (written aside, then renamed into place) and returns
/// them mapped from the file; nothing when the folder cannot be written.
std::optional<ClipSamples> WriteCachedClip(const std::filesystem::path& folder, uint64_t key,
                                           std::span<const int16_t> samples);

}  // namespace dw

#pragma once
// SaveFile: writes a record (and every object it shares) to a file and reads it back, through
// cereal's portable binary format behind a header of our own.
//
// A record is any type cereal can serialize (a `serialize(Archive&)` member or the like; lists,
// strings, maps and std::shared_ptr graphs, whose shared objects come back shared) that names
// itself for the header:
//
//   struct Save {
//     static constexpr std::string_view kSaveRecordName = "Save";
//     std::vector<std::shared_ptr<MapEntry>> map;
//     template <class A> void serialize(A& a) { a(map); }
//   };
//
// File layout (little-endian): magic "DWSAVE\x1a\n", format version (u16), record name length
// (u16) and bytes, payload length (u64), the payload, then a CRC-32 of everything before it.
//
// Writing is atomic: a temporary file in the same folder, flushed to disk, renamed over the old
// one, and the folder flushed, so a crash leaves either the old file or the new one.
// Reading a missing, truncated, damaged, foreign or hostile file, or one holding another record
// type, returns nothing and writes one log line. Reading never allocates more than a small
// multiple of the file size (itself capped) and never recurses without bound.

#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <concepts>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/result.h"
#include "platform/storage/internal/bounded_input_archive.h"

namespace dw {

/// A type SaveFile can write: cereal-serializable and named for the header.
template <class T>
concept SaveRecord = std::default_initializable<T> && requires {
  { T::kSaveRecordName } -> std::convertible_to<std::string_view>;
};

class SaveFile {
 public:
  /// Version of the header this build writes; files of a newer version are refused.
  static constexpr uint16_t kFormatVersion = 1;
  /// Largest file accepted on reading, in bytes.
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  /// How deep values may nest inside a record (each field, element and pointer is a level).
  static constexpr int kMaxDepth = 1024;
  /// Longest record name.
  static constexpr size_t kMaxNameBytes = 255;

  /// Writes `record` to `path` atomically. Fails (having logged one line) when the record
  /// cannot be encoded or the file cannot be written; the old file then stays as it was.
  template <SaveRecord T>
  static Result<void> Write(const T& record, const std::filesystem::path& path) {
    std::ostringstream payload(std::ios::binary);
    try {
      cereal::PortableBinaryOutputArchive archive(
          payload, cereal::PortableBinaryOutputArchive::Options::LittleEndian());
      archive(record);
    } catch (const std::exception& e) {
      Log("save file {}: cannot encode the {} record: {}", path.string(), T::kSaveRecordName, e.what());
      return Error{e.what()};
    }
    return WriteBytes(path, Wrap(T::kSaveRecordName, payload.view()));
  }

  /// The record stored at `path`, or nothing (with one log line) when the file is missing or
  /// cannot be trusted to hold a T.
  template <SaveRecord T>
  static std::optional<T> Read(const std::filesystem::path& path) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return std::nullopt;
    return Decode<T>(bytes, path.string());
  }

  /// The record encoded in `bytes` (a whole file); `origin` names it in the log line.
  template <SaveRecord T>
  static std::optional<T> Decode(std::string_view bytes, std::string_view origin) {
    std::string_view payload;
    if (!Unwrap(bytes, T::kSaveRecordName, origin, payload)) return std::nullopt;
    try {
      T record;
      BoundedInputArchive archive(payload, kMaxDepth);
      archive(record);
      if (archive.remaining() != 0) throw cereal::Exception("bytes are left after the record");
      return record;
    } catch (const std::exception& e) {
      Log("save file {}: not loaded, the {} record does not decode: {}", origin, T::kSaveRecordName,
          e.what());
      return std::nullopt;
    }
  }

  /// Header and checksum around `payload` (exposed for tests and the fuzz target).
  static std::string Wrap(std::string_view recordName, std::string_view payload);
  /// Checks the header and checksum of `file` for `recordName`; on success `payload` views the
  /// record's bytes inside `file`. On failure logs one line naming `origin`.
  static bool Unwrap(std::string_view file, std::string_view recordName, std::string_view origin,
                     std::string_view& payload);
  /// Replaces `path` with `bytes` atomically; logs one line on failure.
  static Result<void> WriteBytes(const std::filesystem::path& path, std::string_view bytes);
  /// Reads the whole file (at most kMaxFileBytes) into `out`; logs one line on failure.
  static bool ReadBytes(const std::filesystem::path& path, std::string& out);
};

}  // namespace dw

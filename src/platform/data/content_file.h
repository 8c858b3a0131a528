#pragma once
// Reading content files safely: every loader reads its file through ReadContentFile, which
// refuses folders, devices and files over the size limit before any memory is spent, and checks
// paths named inside content with IsInsideFolder. The limits are listed in docs/limits.md.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace dw {

/// The largest content file (scene, template, controller, settings) read, in bytes.
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
/// The largest scenario script read, in bytes.
inline constexpr size_t kMaxScriptFileBytes = size_t{1} << 20;

/// The whole text of the regular file `path`, at most `maxBytes` long. The error is the reason
/// alone ("no such file", "it is a folder, not a file", "the file is larger than 16 MB", ...),
/// for the caller to place in its own message.
Result<std::string> ReadContentFile(const std::filesystem::path& path,
                                    size_t maxBytes = kMaxContentFileBytes);

/// True when `path` (relative to `folder`, or absolute) stays inside `folder` once "." and ".."
/// are resolved; false for an empty path.
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

/// The message every loader gives a path that leaves the content folder.
std::string OutsideContentMessage(std::string_view path);

/// A byte count for messages: "16 MB", "1 MB", "512 bytes".
std::string ByteCountText(size_t bytes);

}  // namespace dw

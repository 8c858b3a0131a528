/*
 * Reads whole files under a size limit and checks that paths stay within a folder. ReadContentFile
 * tests the kind and size of the file before it opens it, and again counts the bytes it got.
 * Failures come back as a bare reason for the caller to put into its own message.
 */
#include "platform/data/content_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dw {

namespace fs = std::filesystem;

std::string ByteCountText(size_t bytes) {
  // Larger units are used for exact multiples only: 16777216 gives "16 MB", while 1536 stays "1536
  // bytes".
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return fmt::format("{} MB", bytes >> 20);
  if (bytes >= (size_t{1} << 10) && bytes % (size_t{1} << 10) == 0) return fmt::format("{} KB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

Result<std::string> ReadContentFile(const fs::path& path, size_t maxBytes) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      return Error{ec.message()};
    return Error{"no such file"};
  }
  if (fs::is_directory(st)) return Error{"it is a folder, not a file"};
  if (!fs::is_regular_file(st)) return Error{"it is not a regular file"};
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > maxBytes)
    return Error{fmt::format("the file is larger than {}", ByteCountText(maxBytes))};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Error{std::strerror(errno)};
  // Read to the limit and one byte more, in case the file grew after its size was taken.
  std::string text;
  text.resize(ec ? maxBytes + 1 : static_cast<size_t>(size) + 1);
  size_t got = std::fread(text.data(), 1, text.size(), f);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return Error{"the file cannot be read"};
  if (got > maxBytes) return Error{fmt::format("the file is larger than {}", ByteCountText(maxBytes))};
  text.resize(got);
  return text;
}

bool IsInsideFolder(const fs::path& folder, const fs::path& path) {
  if (path.empty()) return false;
  fs::path base = fs::absolute(folder).lexically_normal();
  fs::path full = (path.is_absolute() ? path : base / path).lexically_normal();
  fs::path rel = full.lexically_relative(base);
  if (rel.empty()) return false;
  // Comparing the first path component, not a text prefix, tells "content2" from "content". Under
  // "content", "a/../../x" becomes "../x" and is refused; the folder itself yields "." and counts
  // as inside.
  return *rel.begin() != "..";
}

std::string OutsideContentMessage(std::string_view path) {
  return fmt::format("\"{}\" is outside the content folder", path);
}

}  // namespace dw

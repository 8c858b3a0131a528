#pragma once
// TempFolder: a fresh folder with a unique name under the system's temporary folder, removed
// with everything in it when the TempFolder goes, so a failing test leaves nothing behind.

#include <filesystem>
#include <string>
#include <string_view>

namespace dwtest {

class TempFolder {
 public:
  /// Creates `<tmp>/<prefix>-XXXXXX` (mkdtemp); a folder that cannot be made fails the test.
  explicit TempFolder(std::string_view prefix = "dw-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The folder itself.
  const std::filesystem::path& path() const { return path_; }
  /// A path inside the folder.
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
  /// Writes `text` to `relative` (making its folders) and returns the file's path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

/// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
/// Replaces the file with `bytes`.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace dwtest

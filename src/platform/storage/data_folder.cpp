/*
 * Chooses the data folder, creates it and remembers it as one string for the rest of the run.
 * Setup goes through choosing, creating and an access check, and stores the path only when all
 * three succeed, so a failed attempt leaves an earlier folder in place. Asking for the path before
 * setup runs the same steps with the default folder.
 */
#include "platform/storage/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/core/log.h"

namespace dw {
namespace {

// An empty optional means that no folder has been set up. Being a function-local static, it is
// constructed on first use, so callers do not depend on static initialisation order.
std::optional<std::string>& CurrentFolder() {
  static std::optional<std::string> folder;
  return folder;
}

// Accepts absolute paths only; an empty result means that no home is known.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // A service manager may start us without HOME; the password database still knows.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// Creates `folder` and its missing parents with mode 0700 (mkdir -p semantics).
Result<void> CreateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  // For "/a/b" the parts are "/", "a" and "b", so `partial` grows from "/" to "/a" to "/a/b".
  for (const auto& part : folder) {
    partial /= part;
    if (part.empty() || part == "/") continue;
    if (mkdir(partial.c_str(), 0700) == 0) continue;
    // Saved at once, because the stat call below may overwrite errno.
    int err = errno;
    struct stat st {};
    // Creating first and looking afterwards also copes with another process making the folder in
    // between. stat follows links, so a link to a folder is accepted.
    if (err == EEXIST && stat(partial.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return Error{
          fmt::format("data folder {}: {} exists and is not a folder", folder.string(), partial.string())};
    }
    return Error{fmt::format("data folder {}: cannot create {}: {}", folder.string(), partial.string(),
                             std::strerror(err))};
  }
  return {};
}

}  // namespace

Result<std::filesystem::path> ChooseDataFolder(std::string_view commandLineDir) {
  if (!commandLineDir.empty()) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(commandLineDir), ec);
    if (ec) return Error{fmt::format("--data-dir {}: {}", commandLineDir, ec.message())};
    return p.lexically_normal();
  }
  // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return (std::filesystem::path(xdg) / "dronewalk").lexically_normal();
  std::string home = HomeFolder();
  if (home.empty()) return Error{"no data folder: give --data-dir, or set XDG_DATA_HOME or HOME"};
  return (std::filesystem::path(home) / ".local" / "share" / "dronewalk").lexically_normal();
}

Result<std::filesystem::path> SetUpDataFolder(std::string_view commandLineDir) {
  auto chosen = ChooseDataFolder(commandLineDir);
  if (!chosen) return chosen;
  std::filesystem::path folder = chosen.value();
  // Normalising keeps a trailing slash, so "/data/saves/" is cut to "/data/saves" here; the size
  // test keeps "/" itself.
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  folder = text;
  if (auto made = CreateFolders(folder); !made) return Error{made.error()};
  // An existing folder gets this far whatever its permissions. Search permission (X_OK) is needed
  // to reach files inside it.
  if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
    return Error{fmt::format("data folder {}: not writable: {}", text, std::strerror(errno))};
  CurrentFolder() = text;
  return folder;
}

const std::string& PersistentDataPath() {
  // This refers to the same optional that SetUpDataFolder fills, so after a successful setup
  // `folder` holds a value without being assigned here.
  auto& folder = CurrentFolder();
  if (!folder) {
    Log("storage: the persistent data path was asked for before the data folder was set up; "
        "using the default folder");
    if (auto made = SetUpDataFolder({}); !made) {
      Log("storage: {}", made.error());
      // Keep answering the same path so every save goes to one place, even if it cannot work.
      auto chosen = ChooseDataFolder({});
      folder = chosen ? chosen.value().string() : std::string(".");
    }
  }
  return *folder;
}

void ResetDataFolder() { CurrentFolder().reset(); }

}  // namespace dw

#pragma once
// The real program against hostile input: a copy of the game's content folder that a case
// changes, a data folder that must stay untouched when the input is refused, and the outcome
// (exit status and stderr) of one run. A run that does not end within the watchdog's time is
// killed and counts as hung.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "text_position.h"

namespace dwtest {

/// What one run of the program gave.
struct HostileOutcome {
  int status = -1;
  std::string err;
  bool hung = false;
};

/// Lines of `err` that are located messages ("file:line:column: path: message").
inline int LocatedLines(const std::string& err) {
  static const std::regex located(R"(:[0-9]+:[0-9]+: [^\n]*)");
  return static_cast<int>(
      std::distance(std::sregex_iterator(err.begin(), err.end(), located), std::sregex_iterator()));
}

/// How often `part` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HostileFolders {
 public:
  HostileFolders() {
    std::filesystem::copy(DW_CONTENT_PATH, content(), std::filesystem::copy_options::recursive);
  }

  /// The content folder the program runs on (a copy of the game's).
  std::filesystem::path content() const { return folder_ / "content"; }
  /// The data folder; a refused run must leave it absent.
  std::filesystem::path data() const { return folder_ / "data"; }
  /// A file outside both.
  std::filesystem::path Outside(const std::string& name) const { return folder_ / name; }

  /// Writes `bytes` to `relative` inside the content folder (making its folders).
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = content() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::remove_all(p);
    WriteFileBytes(p, bytes);
  }
  /// Puts a folder where the content file `relative` was.
  void MakeFolder(const std::string& relative) const {
    std::filesystem::remove_all(content() / relative);
    std::filesystem::create_directories(content() / relative / "inside");
  }

  /// Runs `dronewalk --content C --data-dir D <args>`; killed after `watchdogSeconds`.
  HostileOutcome Run(const std::string& args, int watchdogSeconds = 30) const {
    std::filesystem::path err = folder_ / "stderr.txt";
    std::string cmd = "SDL_AUDIODRIVER=dummy timeout -s KILL " + std::to_string(watchdogSeconds) + " " +
                      DW_RUNNER_PATH + " --content " + content().string() + " --data-dir " + data().string() +
                      " " + args + " >/dev/null 2>" + err.string();
    int rc = std::system(cmd.c_str());
    HostileOutcome o;
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    o.hung = o.status == 137 || (WIFSIGNALED(rc) && WTERMSIG(rc) == SIGKILL);
    o.err = ReadFileBytes(err);
    return o;
  }

  /// True when nothing was written to the data folder. Clips made for the next start may be kept
  /// in its cache folder (made again from content when missing); nothing else may appear.
  bool DataUntouched() const {
    std::error_code ec;
    if (!std::filesystem::exists(data(), ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(data(), ec))
      if (entry.path().filename() != "cache") return false;
    return true;
  }

 private:
  TempFolder temp_;
  std::filesystem::path folder_ = temp_.path();
};

/// One hostile input to a loader: where it goes, what it is, and the answer expected.
struct HostileCase {
  const char* name;
  /// Content file to write (relative to the content folder); empty: none.
  std::string file;
  std::string bytes;
  /// Arguments after --content and --data-dir.
  std::string args;
  int status;
  /// A part of the one located message expected (file:line:column: path: message, or as much
  /// of it as the case fixes); empty: no message expected.
  std::string message;
};

/// Runs `c` and checks: the status, one located message holding `c.message`, no hang, and for a
/// refused input an untouched data folder.
inline void ExpectAnswer(const HostileCase& c, const std::function<void(HostileFolders&)>& prepare = {}) {
  SCOPED_TRACE(c.name);
  HostileFolders folders;
  if (!c.file.empty()) folders.Write(c.file, c.bytes);
  if (prepare) prepare(folders);
  std::string args = c.args;
  for (size_t at; (at = args.find("{content}")) != std::string::npos;)
    args.replace(at, 9, folders.content().string());
  for (size_t at; (at = args.find("{outside}")) != std::string::npos;)
    args.replace(at, 9, folders.Outside("").string());
  HostileOutcome o = folders.Run(args);
  EXPECT_FALSE(o.hung) << "killed by the watchdog";
  EXPECT_EQ(o.status, c.status) << o.err;
  if (!c.message.empty()) {
    std::string expected = c.message;
    for (size_t at; (at = expected.find("{content}")) != std::string::npos;)
      expected.replace(at, 9, folders.content().string());
    EXPECT_EQ(Occurrences(o.err, expected), 1) << "expected once: " << expected << "\ngot:\n" << o.err;
    EXPECT_EQ(LocatedLines(o.err), 1) << o.err;
  }
  if (c.status == 2) {
    EXPECT_TRUE(folders.DataUntouched()) << "a refused run wrote to the data folder";
  }
}

}  // namespace dwtest

namespace dwtest {

/// "<name>:line:column: <path>: <message>" for `snippet` in `text` (the form every loader uses).
inline std::string Located(const std::string& name, const std::string& text, const std::string& snippet,
                           const std::string& path, const std::string& message) {
  return name + ":" + LineColumn(text, snippet) + ": " + path + ": " + message;
}

}  // namespace dwtest

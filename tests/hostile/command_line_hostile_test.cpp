// Hostile command lines: numbers out of range, devices and folders where files belong, and
// scripts that do not play out. Each ends with its exit status and one message, never a hang,
// and a refused run writes nothing to the data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "hostile_run.h"

namespace {

// Runs the program with command lines it has to turn down, or whose work it cannot finish, and
// checks the exit status, the message and what is left on disk. Each run goes through
// HostileFolders, whose folders belong to one case or test, so no case sees another's files. The
// statuses tell the outcomes apart: 2 for refused arguments, 1 for a script left unfinished, 3 for
// preferences that could not be kept.
struct CommandCase {
  const char* name;
  std::string args;
  int status;
  std::string message;
};

TEST(CommandLineHostileInput, EachEndsWithItsStatusAndOneMessage) {
  // 1e308 still fits a double and fails on the upper limit, while 1e400 does not fit at all; both
  // must give the same kind of message. The --frames value is above 2^64, about 1.8e19, so it must
  // not wrap round to a small number.
  const CommandCase cases[] = {
      {"windowed --seconds 1e308", "--seconds 1e308", 2,
       "--seconds: \"1e308\" is not a number above 0 and at most 1000000"},
      {"windowed --seconds nan", "--seconds nan", 2,
       "--seconds: \"nan\" is not a number above 0 and at most 1000000"},
      {"headless --seconds nan", "--headless --seconds nan", 2, "\"nan\" is not a number above 0"},
      {"headless --seconds 1e308", "--headless --seconds 1e308", 2, "\"1e308\" is not a number above 0"},
      {"headless --seconds beyond a double", "--headless --seconds 1e400", 2,
       "\"1e400\" is not a number above 0"},
      {"--frames beyond 64 bits", "--headless --frames 99999999999999999999", 2,
       "--frames: \"99999999999999999999\" is not a whole number from 0 to 100000000"},
      {"--dt nan", "--headless --dt nan", 2,
       "--dt: \"nan\" is not a number of at least 0.0001 and at most 0.333"},
      {"--script /dev/zero", "--headless --script /dev/zero", 2,
       "/dev/zero: cannot read the script: it is not a regular file"},
      {"--script on a folder", "--headless --script {outside}", 2,
       "cannot read the script: it is a folder, not a file"},
      {"a screenshot into a missing folder", "--screenshot 1:{outside}/no/such/folder/shot.png", 2,
       "the folder {outside}/no/such/folder does not exist"},
      {"a frame log without a benchmark", "--bench-log {outside}/frames.csv", 2,
       "--bench-log needs --bench-frames"},
      {"a frame log into a missing folder",
       "--bench-frames 10 --bench-log {outside}/no/such/folder/frames.csv", 2,
       "the folder {outside}/no/such/folder does not exist"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::HostileFolders folders;
    // Puts this case's own folder in place of the marker, in the arguments and in the expected
    // message alike. Outside("") ends in a slash, and parent_path() drops it, so
    // "{outside}/frames.csv" does not get two. The 9 is the length of the marker.
    auto fill = [&](std::string s) {
      for (size_t at; (at = s.find("{outside}")) != std::string::npos;)
        s.replace(at, 9, folders.Outside("").parent_path().string());
      return s;
    };
    dwtest::HostileOutcome o = folders.Run(fill(c.args));
    EXPECT_FALSE(o.hung) << "killed by the watchdog";
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(dwtest::Occurrences(o.err, fill(c.message)), 1) << fill(c.message) << "\n" << o.err;
    EXPECT_TRUE(folders.DataUntouched());
  }
}

TEST(CommandLineHostileInput, AScriptCommandNeverReachedFailsTheRun) {
  dwtest::HostileFolders folders;
  const std::string script = "at 0.5 key press E\nat 50 key press E\n";
  dwtest::WriteFileBytes(folders.Outside("late.txt"), script);
  dwtest::HostileOutcome o =
      folders.Run("--headless --seconds 1 --script " + folders.Outside("late.txt").string());
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(dwtest::Occurrences(o.err, "late.txt:2: at 50 key press E: the run ended before this command"), 1)
      << o.err;
}

// A preference file that cannot be written (read-only; as root, immutable): the run says at exit
// how many changed keys were lost and fails, and the file keeps what it held.
TEST(CommandLineHostileInput, AReadOnlyPreferenceFileFailsTheRunAndSaysWhatWasLost) {
  dwtest::HostileFolders folders;
  dwtest::WriteFileBytes(
      folders.Outside("manager.json"),
      R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
  dwtest::WriteFileBytes(folders.Outside("raise.txt"), "at 0.1 key press K\nat 0.5 key press K\n");
  const std::string scene = "--headless --no-ads --scene " + folders.Outside("manager.json").string();
  // This first run must leave a preference file behind, since the steps below read it and change
  // its mode.
  ASSERT_EQ(folders.Run(scene + " --frames 5").status, 0);
  const std::filesystem::path prefs = folders.data() / "prefs.sqlite";
  std::string before = dwtest::ReadFileBytes(prefs);
  ::chmod(prefs.c_str(), 0444);
  bool immutable = false;
  if (::access(prefs.c_str(), W_OK) == 0)  // root writes read-only files; an immutable one it cannot
    immutable = std::system(("chattr +i " + prefs.string() + " 2>/dev/null").c_str()) == 0;
  if (::access(prefs.c_str(), W_OK) == 0 && !immutable)
    GTEST_SKIP() << "no way to make the file read-only here";
  dwtest::HostileOutcome o =
      folders.Run(scene + " --seconds 1 --script " + folders.Outside("raise.txt").string());
  // An immutable file can be neither given a new mode nor deleted, so the flag goes first, ahead
  // of the chmod and the removal of the folder.
  if (immutable) (void)std::system(("chattr -i " + prefs.string()).c_str());
  ::chmod(prefs.c_str(), 0644);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(dwtest::Occurrences(o.err, "the changes are kept and tried again"), 1) << o.err;
  // K is pressed twice, yet one key is expected: the message counts changed keys, not changes.
  EXPECT_EQ(dwtest::Occurrences(o.err, "1 changed key of this run is not kept"), 1) << o.err;
  EXPECT_TRUE(dwtest::ReadFileBytes(prefs) == before) << "what the file held is kept";
}

}  // namespace

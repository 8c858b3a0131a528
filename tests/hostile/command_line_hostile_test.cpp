// Hostile command lines: numbers out of range, devices and folders where files belong, and
// scripts that do not play out. Each ends with its exit status and one message, never a hang,
// and a refused run writes nothing to the data folder.
#include <gtest/gtest.h>

#include "hostile_run.h"

namespace {

struct CommandCase {
  const char* name;
  std::string args;
  int status;
  std::string message;
};

TEST(CommandLineHostileInput, EachEndsWithItsStatusAndOneMessage) {
  const CommandCase cases[] = {
      {"windowed --seconds 1e308", "--seconds 1e308", 2, "--seconds: \"1e308\" is not a number above 0 and at most 1000000"},
      {"windowed --seconds nan", "--seconds nan", 2, "--seconds: \"nan\" is not a number above 0 and at most 1000000"},
      {"headless --seconds nan", "--headless --seconds nan", 2, "\"nan\" is not a number above 0"},
      {"headless --seconds 1e308", "--headless --seconds 1e308", 2, "\"1e308\" is not a number above 0"},
      {"headless --seconds beyond a double", "--headless --seconds 1e400", 2, "\"1e400\" is not a number above 0"},
      {"--frames beyond 64 bits", "--headless --frames 99999999999999999999", 2,
       "--frames: \"99999999999999999999\" is not a whole number from 0 to 100000000"},
      {"--dt nan", "--headless --dt nan", 2, "--dt: \"nan\" is not a number of at least 0.0001 and at most 0.333"},
      {"--script /dev/zero", "--headless --script /dev/zero", 2, "/dev/zero: cannot read the script: it is not a regular file"},
      {"--script on a folder", "--headless --script {outside}", 2, "cannot read the script: it is a folder, not a file"},
      {"a screenshot into a missing folder", "--screenshot 1:{outside}/no/such/folder/shot.png", 2,
       "the folder {outside}/no/such/folder does not exist"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::HostileFolders folders;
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
  dwtest::HostileOutcome o = folders.Run("--headless --seconds 1 --script " + folders.Outside("late.txt").string());
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(dwtest::Occurrences(o.err, "late.txt:2: at 50 key press E: the run ended before this command"), 1) << o.err;
}

}  // namespace

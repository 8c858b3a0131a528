// The dronewalk program end to end: exit status, trace lines on stdout, located messages on
// stderr.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program as a child process and checks what a user or a build script would see of
// it. The fixture writes scripts and altered scenes into a temporary folder, and Run puts together
// the command line, waits for the program and returns its exit status with both output streams.
// The cases expect status 0 for a good run, 1 when a scenario check or command fails, and 2 when
// the arguments, script or scene cannot be used.
struct Outcome {
  // Stays -1 when the child did not exit by itself, for example when a signal ended it, so a crash
  // matches none of the expected statuses.
  int status = -1;
  std::string out, err;
};

class RunnerTest : public ::testing::Test {
 protected:
  // The unnamed stream is closed at the end of its statement, so the text is on disk before the
  // program is started. Writing the same name again replaces the file.
  std::string File(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }

  // The command goes through the shell, which splits args at spaces, so the paths in it must not
  // contain any. popen hands back one stream only, hence stdout comes through the pipe and stderr
  // through a file.
  Outcome Run(const std::string& args, const std::string& content = DW_CONTENT_PATH) {
    std::string err = (dir_ / "stderr.txt").string();
    // Preferences go to the test's own folder, never to the user's.
    std::string cmd = std::string(DW_RUNNER_PATH) + " --content " + content + " --data-dir " +
                      (dir_ / "data").string() + " " + args + " 2>" + err;
    Outcome o;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
    // pclose waits for the child to end, so the stderr file is complete when it is read below. Its
    // result is a wait status, from which the exit code has to be unpacked.
    int rc = pclose(p);
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream e(err);
    std::stringstream ss;
    ss << e.rdbuf();
    o.err = ss.str();
    return o;
  }

  std::string Example() const { return std::string(DW_CONTENT_PATH) + "/scenes/example.json"; }

 private:
  dwtest::TempFolder dir_{"dw-runner"};
};

TEST_F(RunnerTest, TheExampleSceneRunsAndTracesItsCreation) {
  // Two seconds make 120 frames, 1/60 s of game time each.
  Outcome o = Run("--headless --scene " + Example() + " --seconds 2 --trace scene");
  EXPECT_EQ(o.status, 0) << o.err;
  // The example room is not in the build list; --scene loads it under the next free index.
  EXPECT_THAT(o.out, testing::ContainsRegex("t=0\\.000 f=0 scene load [0-9]+ example\n"));
  EXPECT_THAT(o.out, testing::HasSubstr("t=0.000 f=0 scene create Map\n"));
  EXPECT_THAT(o.out, testing::HasSubstr("t=0.000 f=0 scene create Crate\n"));
  EXPECT_THAT(o.err, testing::HasSubstr("ran 120 frames (2.000 s of game time)"));
}

TEST_F(RunnerTest, ABrokenCopyPrintsLocatedMessagesAndExits2) {
  std::ifstream in(Example());
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // Both searched texts are 16 characters long and lie within one line, so the line numbers in the
  // expected messages still hold. If the example loses one of them, find gives npos and replace
  // throws, which fails the test instead of running an intact scene.
  text.replace(text.find("\"Ignore Raycast\""), 16, "\"Lava\"");
  text.replace(text.find("crate_stack.json"), 16, "crate_piles.json");
  std::string broken = File("broken.json", text);
  Outcome o = Run("--headless --scene " + broken + " --seconds 2 --trace scene");
  EXPECT_EQ(o.status, 2);
  // Nothing of a broken scene is created, and both mistakes are reported in the same run.
  EXPECT_THAT(o.out, testing::Not(testing::HasSubstr("scene create")));
  EXPECT_THAT(o.err, testing::HasSubstr(
                         broken + ":10:36: objects[0].children[1].layer: \"Lava\" is not one of the layers"));
  EXPECT_THAT(o.err, testing::HasSubstr(broken + ":11:22: objects[0].children[2].template: cannot read "));
}

TEST_F(RunnerTest, ExitStatusFollowsArgumentsContentAndChecks) {
  std::string pass = File("pass.txt", "at 0.5 expect scene create LoadingManager\nat 1 quit\n");
  std::string fail = File("fail.txt", "at 0.5 expect \"scene create Dragon\" within 0.25\n");
  std::string tap = File("tap.txt", "at 0.5 tap Canvas/Play\n");
  struct Case {
    std::string args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"--headless --frames 3", 0, ""},
      {"--headless --script " + pass, 0, ""},
      {"--headless --script " + fail, 1,
       "fail.txt:1: at 0.5 expect \"scene create Dragon\" within 0.25: no trace line"},
      {"--headless --script " + tap, 1, "tap.txt:1: at 0.5 tap Canvas/Play: no object at \"Canvas/Play\""},
      {"--headless --script /no/such/script.txt", 2, "cannot read the script"},
      {"--headless --scene /no/such/scene.json", 2, "no such file"},
      {"--headless --frames lots", 2, "usage: dronewalk"},
      {"--headless --seconds 1 --frames 2", 2, "excludes"},
      {"--check", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_THAT(o.err, testing::HasSubstr(c.err));
  }
}

TEST_F(RunnerTest, TheDumpPrintsTheLoadedTree) {
  // With 0 frames the dump shows the tree as loaded, before an Update could move anything.
  Outcome o = Run("--headless --scene " + Example() + " --frames 0 --dump");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_THAT(o.out, testing::StartsWith("{\n  \"objects\": [\n"));
  EXPECT_THAT(o.out, testing::HasSubstr("\"name\": \"Top\""));
  EXPECT_THAT(o.out, testing::HasSubstr("\"rotation\": [0.0, 30.0, 0.0]"));
  EXPECT_THAT(o.out, testing::HasSubstr("\"tag\": \"Chair\""));
}

TEST_F(RunnerTest, ScenarioTapClicksAButtonWhoseBindingClicksAnother) {
  // The script taps only Play, so a click on Quit can come only from Play's binding.
  std::string tap = File("tap.txt",
                         "at 0.2 tap Canvas/Play\n"
                         "at 0.2 expect \"ui click Play\" within 0.2\n"
                         "at 0.2 expect \"ui click Quit\" within 0.2\n"
                         "at 0.5 quit\n");
  Outcome o = Run("--headless --trace ui --script " + tap, DW_MENU_CONTENT_PATH);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_THAT(o.out, ::testing::HasSubstr("ui down -1 Play"));
  // A tap on a covered or missing element fails the scenario.
  std::string miss = File("miss.txt", "at 0.2 tap Canvas/Nothing\n");
  EXPECT_EQ(Run("--headless --script " + miss, DW_MENU_CONTENT_PATH).status, 1);
}

}  // namespace

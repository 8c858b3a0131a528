// The data folder: which folder is chosen, and that it is created private to the player.

#include "platform/storage/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/core/log.h"
#include "temp_folder.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A missing value unsets the variable, while an empty string sets it to empty. The folder cases
  // need both, since an unset and an empty XDG_DATA_HOME are separate rows.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string because a later setenv may overwrite the storage that
    // getenv points to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Keeps just the nine permission bits, so a folder's type bits do not get in the way of a
// comparison with 0700.
unsigned Mode(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { dw::SetLogToStderr(false); }
  void TearDown() override {
    // The chosen folder outlives a test, so it is forgotten here. Otherwise the test that asks
    // before set-up would find the folder of an earlier one.
    dw::ResetDataFolder();
    dw::SetLogToStderr(true);
  }
  dwtest::TempFolder temp;
};

TEST_F(DataFolderTest, ChoosesOptionThenXdgThenHome) {
  struct Case {
    const char* name;
    std::string option;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const std::string t = temp.path().string();
  const Case cases[] = {
      {"option wins", t + "/mine", t + "/xdg", t + "/home", t + "/mine"},
      {"home", "", std::nullopt, t + "/home", t + "/home/.local/share/dronewalk"},
      {"xdg", "", t + "/xdg", t + "/home", t + "/xdg/dronewalk"},
      {"empty xdg is ignored", "", std::string(""), t + "/home", t + "/home/.local/share/dronewalk"},
      {"relative xdg is ignored", "", std::string("rel/xdg"), t + "/home",
       t + "/home/.local/share/dronewalk"},
      {"trailing slashes", t + "/mine//", std::nullopt, t + "/home", t + "/mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables are restored at the end of each round, so no row sees the environment of the
    // row before. In the "home" row XDG_DATA_HOME is unset, and the result falls back to
    // .local/share/dronewalk under HOME.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    auto made = dw::SetUpDataFolder(c.option);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made.value().string(), c.expected);
    EXPECT_EQ(dw::PersistentDataPath(), c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

TEST_F(DataFolderTest, RelativeOptionBecomesAbsolute) {
  auto chosen = dw::ChooseDataFolder("some/dir");
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen.value().is_absolute());
  EXPECT_EQ(chosen.value(), (std::filesystem::current_path() / "some/dir").lexically_normal());
}

TEST_F(DataFolderTest, CreatesMissingFoldersPrivateAndLeavesExistingOnesAlone) {
  std::filesystem::path existing = temp / "shared";
  std::filesystem::create_directory(existing);
  // Set explicitly because the mode create_directory gives depends on the umask of whoever runs
  // the tests.
  std::filesystem::permissions(existing, std::filesystem::perms(0755));
  auto made = dw::SetUpDataFolder((existing / "a" / "dronewalk").string());
  ASSERT_TRUE(made) << made.error();
  // Both missing levels must be private, the parent "a" as well as the last folder.
  EXPECT_EQ(Mode(existing / "a"), 0700u);
  EXPECT_EQ(Mode(existing / "a" / "dronewalk"), 0700u);
  EXPECT_EQ(Mode(existing), 0755u);
}

TEST_F(DataFolderTest, AFileInTheWayIsAnError) {
  dwtest::WriteFileBytes(temp / "file", "x");
  // The path runs through a regular file, so no folder can be made below it.
  auto made = dw::SetUpDataFolder((temp / "file" / "dronewalk").string());
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().find("is not a folder"), std::string::npos) << made.error();
}

TEST_F(DataFolderTest, AskedBeforeSetUpItSaysSoAndUsesTheDefault) {
  // With no option given, the default comes from XDG_DATA_HOME, which keeps this test inside the
  // temporary folder.
  ScopedEnv xdg("XDG_DATA_HOME", temp.path().string());
  dw::LogCapture log;
  const std::string& path = dw::PersistentDataPath();
  EXPECT_EQ(path, (temp / "dronewalk").string());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(log.Count("before the data folder was set up"), 1);
  // A second call must not log again, so the count below stays at 1.
  dw::PersistentDataPath();
  EXPECT_EQ(log.Count("before the data folder was set up"), 1);
}

}  // namespace

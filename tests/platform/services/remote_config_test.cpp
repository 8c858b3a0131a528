// The local remote configuration as the start-up fetch uses it: fetch, look at the last fetch
// status, activate on success, then read "Time_Show_Ads" when the task completed.

#include "platform/services/local_remote_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services_fixture.h"
#include "text_position.h"

namespace {

using dw::FetchFailureReason;
using dw::FetchOutcome;
using dw::LastFetchStatus;
using dw::TaskStatus;

// Runs the local remote configuration through each outcome a fetch can have and through broken,
// cached and overridden files. A case sets the outcome, the fixture's Fetch plays the game's part
// and returns a Run, and the test compares that record with the service's own FetchInfo. Task
// status and fetch status are separate things here: a task can complete while the fetch is still
// pending. The files are read at fetch time, so tests rewrite them between fetches.
struct FetchCase {
  const char* name;
  FetchOutcome outcome;
  bool offline;
  TaskStatus task;
  LastFetchStatus status;
  FetchFailureReason reason;
  std::optional<int64_t> read;  // what the read after a completed task gives
};
/// Names the case in test listings and failure messages.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class RemoteConfigTest : public dwtest::ServicesTest {
 protected:
  // Both files are in place before a test installs the services. They share the key
  // "Time_Show_Ads" with different values, so a read of 90 shows that the override was used and 60
  // that it was missed.
  void SetUp() override {
    dwtest::WriteText(folder.content() / "remote_config.json", R"({ "Time_Show_Ads": 60, "Other": "text" })");
    // A tester's override in the data folder wins, key by key.
    dwtest::WriteText(folder.data() / "remote_config.json", R"({ "Time_Show_Ads": 90 })");
  }

  // What the callbacks of one fetch reported. An empty optional means that the callback, or the
  // read inside it, never happened, which is different from a false or a 0.
  struct Run {
    std::optional<TaskStatus> task;
    std::optional<int64_t> read;
    std::optional<bool> activated;
    long long completedIn = -1;
    bool mainThread = false;
  };

  /// The start-up fetch of the game.
  Run Fetch(dw::RemoteConfigService& config, std::chrono::seconds expiry = std::chrono::seconds(0)) {
    // Shared with both callbacks, because the activation answer can come later than the task's and
    // still needs somewhere to write.
    auto run = std::make_shared<Run>();
    std::thread::id main = std::this_thread::get_id();
    config.FetchAsync(expiry, [&config, run, main](TaskStatus task) {
      run->task = task;
      run->completedIn = dw::Time::frameCount;
      run->mainThread = std::this_thread::get_id() == main;
      // Decides by the fetch status and not by the task. In the pending case the task completes
      // but nothing is activated, so the read below gives 0.
      if (config.info().lastFetchStatus == LastFetchStatus::Success)
        config.ActivateAsync([run](bool activated) { run->activated = activated; });
      // Reads straight after ActivateAsync without waiting for its callback. The success case
      // expects 90 here, so the values must be active by the time that call returns.
      if (task == TaskStatus::Completed) run->read = config.GetValue("Time_Show_Ads").LongValue();
    });
    StepUntil([&] { return run->task.has_value(); }, 120);
    // The wait above ends with the task's callback. These frames let the activation callback
    // arrive before the record is copied.
    Step(2);
    return *run;
  }
};

class FetchOutcomes : public RemoteConfigTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcomes, EndAsSet) {
  const FetchCase& c = GetParam();
  auto settings = dwtest::QuickSettings();
  settings.remoteConfig.outcome = c.outcome;
  settings.offline = c.offline;
  auto& services = Install(settings);
  EXPECT_EQ(services.reachability().isOnline(), !c.offline);
  auto& config = services.remoteConfig();
  long long asked = dw::Time::frameCount;
  // Wall-clock time before the fetch, the lower bound for the fetch time and the base for the
  // throttling end.
  auto before = dw::WallClock::now();
  Run run = Fetch(config);

  ASSERT_TRUE(run.task.has_value());
  EXPECT_EQ(*run.task, c.task);
  EXPECT_TRUE(run.mainThread);
  // Failures take as long as successes: 30 frames for half a second at 60 a second, and one for
  // the delivery.
  EXPECT_NEAR(static_cast<double>(run.completedIn - asked), 31.0, 1.0) << "0.5 s of latency";
  dw::FetchInfo info = config.info();
  EXPECT_EQ(info.lastFetchStatus, c.status);
  EXPECT_EQ(info.lastFetchFailureReason, c.reason);
  // Empty for tasks that did not complete, since Fetch reads only after a completed one.
  EXPECT_EQ(run.read, c.read);
  if (c.status == LastFetchStatus::Success) {
    EXPECT_EQ(run.activated, std::optional<bool>(true));
    EXPECT_GE(info.fetchTime, before);
    // This key stands only in the content file, so it shows that the override replaces single keys
    // and not the whole file.
    EXPECT_EQ(config.GetValue("Other").StringValue(), "text");
  } else {
    EXPECT_EQ(config.GetValue("Time_Show_Ads").LongValue(), 0) << "nothing became active";
  }
  if (c.reason == FetchFailureReason::Throttled) {
    EXPECT_GT(info.throttledEndTime, before + std::chrono::seconds(3500));
    // Until then every fetch is refused, whatever the server would say.
    services.localRemoteConfig().SetOutcome(FetchOutcome::Success);
    // The server would now answer with success, but the end of the throttling lies far ahead, so
    // this second fetch must still be refused.
    Run again = Fetch(config);
    EXPECT_EQ(again.task, std::optional<TaskStatus>(TaskStatus::Faulted));
    EXPECT_EQ(config.info().lastFetchFailureReason, FetchFailureReason::Throttled);
  }
}

// The offline case asks for success and still fails, so being offline wins over the set outcome.
// Pending is the one case that completes without values and reads 0. The names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchOutcomes,
    ::testing::Values(FetchCase{"success", FetchOutcome::Success, false, TaskStatus::Completed,
                                LastFetchStatus::Success, FetchFailureReason::None, 90},
                      FetchCase{"throttled", FetchOutcome::Throttled, false, TaskStatus::Faulted,
                                LastFetchStatus::Failure, FetchFailureReason::Throttled, std::nullopt},
                      FetchCase{"failure", FetchOutcome::Failure, false, TaskStatus::Faulted,
                                LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt},
                      FetchCase{"offline", FetchOutcome::Success, true, TaskStatus::Faulted,
                                LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt},
                      FetchCase{"pending", FetchOutcome::Pending, false, TaskStatus::Completed,
                                LastFetchStatus::Pending, FetchFailureReason::None, 0},
                      FetchCase{"cancelled", FetchOutcome::Cancelled, false, TaskStatus::Cancelled,
                                LastFetchStatus::Failure, FetchFailureReason::None, std::nullopt},
                      FetchCase{"faulted", FetchOutcome::Faulted, false, TaskStatus::Faulted,
                                LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteConfigTest, ACachedFetchKeepsTheValuesAndAZeroExpiryReadsAgain) {
  auto& config = Install().remoteConfig();
  EXPECT_EQ(Fetch(config).read, 90);
  // Changes the file behind the service's back, so that the two fetches below differ only in
  // whether they read it again.
  dwtest::WriteText(folder.data() / "remote_config.json", R"({ "Time_Show_Ads": 45 })");
  // The last fetch is younger than an hour, so the task completes from what is already there: 90
  // stays, although the file now says 45.
  Run cached = Fetch(config, std::chrono::hours(1));
  EXPECT_EQ(cached.task, std::optional<TaskStatus>(TaskStatus::Completed));
  EXPECT_EQ(cached.activated, std::optional<bool>(false)) << "nothing new to activate";
  EXPECT_EQ(cached.read, 90);
  // With an expiry of zero nothing counts as fresh, and the new value comes through.
  EXPECT_EQ(Fetch(config).read, 45);
}

TEST_F(RemoteConfigTest, ABrokenOverrideFailsTheFetchWithItsPlace) {
  // The doubled comma is on the second line. The content file is still fine, but a broken override
  // fails the whole fetch and doesn't fall back to it.
  dwtest::WriteText(folder.data() / "remote_config.json", "{\n  \"Time_Show_Ads\": 90,,\n}");
  auto& config = Install().remoteConfig();
  Run run = Fetch(config);
  EXPECT_EQ(run.task, std::optional<TaskStatus>(TaskStatus::Faulted));
  EXPECT_EQ(config.info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_TRUE(log.Contains("remote_config.json:2:"));
}

TEST_F(RemoteConfigTest, BrokenServerFilesFailTheFetchWithFileLineAndKey) {
  struct Case {
    const char* name;
    std::string text;
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // A number out of range is reported at the number, a value of the wrong kind at its key, and a
  // wrong root at its bracket with "$" as the field.
  const Case cases[] = {
      {"number too large", "{\n  \"Time_Show_Ads\": 1e400\n}", "1e400", "Time_Show_Ads",
       "the number is out of range"},
      {"a list as a value", "{\"Other\": \"text\",\n  \"Time_Show_Ads\": [60]}", "\"Time_Show_Ads\"",
       "Time_Show_Ads", "must be a number, a string or true/false"},
      {"not an object", "\n[60]", "[", "$", "expected an object"},
  };
  auto& config = Install().remoteConfig();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::WriteText(folder.content() / "remote_config.json", c.text);
    // The three messages start alike, so the log is emptied to make sure that a match belongs to
    // this case.
    log.Clear();
    Run run = Fetch(config);
    EXPECT_EQ(run.task, std::optional<TaskStatus>(TaskStatus::Faulted));
    EXPECT_EQ(config.info().lastFetchStatus, LastFetchStatus::Failure);
    std::string expected = fmt::format("remote_config.json:{}: {}: {}", dwtest::LineColumn(c.text, c.snippet),
                                       c.field, c.message);
    EXPECT_TRUE(log.Contains(expected)) << expected;
  }
}

// Reading never fails. A fraction is cut off, so "90.9" gives 90 and not 91, text that is no
// number gives 0, and a number beyond 64 bits stops at the largest value.
TEST(ConfigValue, ReadsAsA64BitInteger) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"60", 60},   {"-7", -7},   {"9000000000", 9000000000LL},
               {"90.9", 90}, {"true", 1},  {"false", 0},
               {"", 0},      {"sixty", 0}, {"1e30", INT64_MAX}};
  for (const Case& c : cases)
    EXPECT_EQ(dw::ConfigValue(c.text, dw::ConfigValueSource::Remote).LongValue(), c.value) << c.text;
}

}  // namespace

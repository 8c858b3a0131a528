// The analytics outbox: events and their typed parameters survive a restart of the game, odd
// input is stored safely, a broken outbox is moved aside, and the dependency check answers on a
// worker thread.

#include "platform/services/local_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <thread>

#include "platform/data/json.h"
#include "platform/services/internal/local_hub.h"
#include "services_fixture.h"

namespace {

// The parameters column as a document (a failed parse fails the test).
dw::JsonNode Parse(const std::string& text) {
  // The check does not stop the test, because a function that returns a value cannot use ASSERT.
  // After a failed parse the caller goes on with whatever root holds.
  dw::JsonNode root;
  dw::JsonSyntaxError error;
  EXPECT_TRUE(dw::ParseJson(text, root, error)) << text << ": " << error.message;
  return root;
}

// The fields stand in the column order of the SELECT in ReadOutbox, which fills a Row by position;
// change both together.
struct Row {
  long long id;
  double time;
  long long session;
  std::string name;
  std::string parameters;
};

// Reads through a connection of its own, so it sees only events already written to the file.
// Destroy the analytics object or call WaitForWriter first, or late events may be missing.
std::vector<Row> ReadOutbox(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Opening read-only makes a missing file an error, where a plain open would quietly create an
  // empty database.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(
      sqlite3_prepare_v2(db, "SELECT id, time, session, name, parameters FROM analytics_events ORDER BY id",
                         -1, &st, nullptr),
      SQLITE_OK);
  std::vector<Row> rows;
  // A failed prepare leaves st null, and the loop then yields no rows. The texts are copied into
  // strings at once because SQLite's column pointers do not outlive the next step.
  while (st && sqlite3_step(st) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1), sqlite3_column_int64(st, 2),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 4))});
  // The statement has to go before the connection: sqlite3_close refuses to close while one is
  // still open. Finalizing a null statement does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

class AnalyticsTest : public dwtest::ServicesTest {
 protected:
  std::filesystem::path outbox() const { return folder.data() / "analytics.sqlite"; }
  /// One run of the game's analytics on the data folder.
  std::unique_ptr<dw::LocalAnalytics> Open(dw::AnalyticsSettings settings = {}) {
    return std::make_unique<dw::LocalAnalytics>(hub, settings, folder.data());
  }
  // A member of the fixture, so it outlives the analytics objects, which the tests hold as locals.
  dw::LocalHub hub{engine(), dwtest::QuickSettings()};
};

TEST_F(AnalyticsTest, EventsAndTheirParameterTypesSurviveARestart) {
  CaptureTrace("analytics");
  // Pasted into an SQL text, this name would end the string literal and drop the table. It has to
  // come back unchanged as the name of the third row.
  const std::string hostileName = "x'); DROP TABLE analytics_events; --";
  // Wall-clock seconds since the epoch, the unit the time column is compared in below.
  double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  {
    // The end of this block ends the first run. Nothing waits for the writer here, so destroying
    // the object has to bring its pending events to the file.
    auto analytics = Open();
    ASSERT_TRUE(analytics->isPersistent());
    analytics->LogEvent("PLAY_LEVEL_001");
    analytics->LogEvent("ad_impression", {{"ad_platform", "local"},
                                          {"ad_source", "HouseAds"},
                                          {"ad_unit_name", "rewarded_video"},
                                          {"ad_format", "house-a"},
                                          {"currency", "USD"},
                                          {"value", 2.0}});
    analytics->LogEvent(hostileName, {{"value", 0.0125}});
  }
  Step();  // the trace flushes at the end of the frame
  EXPECT_EQ(TraceCount("analytics PLAY_LEVEL_001 {}"), 1);
  EXPECT_EQ(TraceCount("analytics ad_impression {\"ad_platform\":\"local\",\"ad_source\":\"HouseAds\","
                       "\"ad_unit_name\":\"rewarded_video\",\"ad_format\":\"house-a\",\"currency\":\"USD\","
                       "\"value\":2.0}"),
            1);

  // The next run adds to the same outbox, in a session of its own.
  Open()->LogEvent("WIN_LEVEL_001");

  // The second run lived only as a temporary within its own statement, so it too is over before
  // the file is read.
  std::vector<Row> rows = ReadOutbox(outbox());
  // Three events from the first run and one from the second. This stops the test on a mismatch
  // because the lines below index up to rows[3].
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "PLAY_LEVEL_001");
  EXPECT_EQ(rows[0].parameters, "{}");
  EXPECT_EQ(rows[2].name, hostileName) << "names are data, never SQL";
  EXPECT_EQ(rows[3].name, "WIN_LEVEL_001");
  EXPECT_EQ(rows[0].session, rows[1].session);
  EXPECT_NE(rows[3].session, rows[0].session);
  // The second of slack below and the minute above allow for rounding and a slow machine.
  EXPECT_GE(rows[0].time, before - 1.0);
  EXPECT_LE(rows[3].time, before + 60.0);

  dw::JsonNode params = Parse(rows[1].parameters);
  std::vector<std::string> order;
  // Collects the keys as they stand in the document, because the parameters must keep the order in
  // which they were logged, not just their values.
  for (const dw::JsonNode& member : params.items) order.push_back(member.key);
  EXPECT_THAT(order, ::testing::ElementsAre("ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                            "currency", "value"));
  ASSERT_TRUE(params.Find("ad_source") && params.Find("value"));
  EXPECT_EQ(params.Find("ad_source")->type, dw::JsonType::String);
  EXPECT_EQ(params.Find("ad_source")->text, "HouseAds");
  EXPECT_EQ(params.Find("value")->type, dw::JsonType::Float)
      << "a whole-number double stays a double: " << rows[1].parameters;
  EXPECT_DOUBLE_EQ(params.Find("value")->number, 2.0);
  dw::JsonNode second = Parse(rows[2].parameters);
  ASSERT_TRUE(second.Find("value"));
  EXPECT_DOUBLE_EQ(second.Find("value")->number, 0.0125);
}

TEST_F(AnalyticsTest, OddValuesAreStoredWithoutLosingTheEvent) {
  auto analytics = Open();
  // Three parameters go in and two come out. JSON has no NaN, so that one is stored as null, and
  // the repeated "text" key keeps its last value, which replaces the string with the invalid byte.
  analytics->LogEvent("odd", {{"nan", std::numeric_limits<double>::quiet_NaN()},
                              {"text", std::string("bad \xff utf-8")},
                              {"text", "second wins"}});
  analytics->LogEvent("");     // no name: nothing to count
  analytics->WaitForWriter();  // events reach the file on the writer thread
  std::vector<Row> rows = ReadOutbox(outbox());
  // Only "odd" makes a row; the nameless event leaves nothing but its log line.
  ASSERT_EQ(rows.size(), 1u);
  dw::JsonNode params = Parse(rows[0].parameters);
  ASSERT_EQ(params.items.size(), 2u) << rows[0].parameters;
  EXPECT_EQ(params.Find("nan")->type, dw::JsonType::Null);
  EXPECT_EQ(params.Find("text")->text, "second wins");
  EXPECT_TRUE(log.Contains("is not a finite number"));
  EXPECT_TRUE(log.Contains("without a name"));
}

TEST_F(AnalyticsTest, CollectionSwitchedOffDropsEvents) {
  auto analytics = Open();
  analytics->SetAnalyticsCollectionEnabled(false);
  analytics->LogEvent("dropped");
  analytics->LogEvent("dropped too");
  // Switching collection back on does not bring back what was dropped: the outbox holds "kept"
  // alone.
  analytics->SetAnalyticsCollectionEnabled(true);
  analytics->LogEvent("kept");
  analytics->WaitForWriter();
  std::vector<Row> rows = ReadOutbox(outbox());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "kept");
  // Two events were dropped but the log mentions it once, so a game that logs often does not flood
  // it.
  EXPECT_EQ(log.Count("collection is off"), 1);
}

// spoil puts a file at the outbox path before analytics first opens it.
struct BrokenCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> spoil;
};
/// Names the case in test listings and failure messages.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenOutbox : public AnalyticsTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenOutbox, IsMovedAsideAndANewOneTakesEvents) {
  GetParam().spoil(outbox());
  // Read before Open, which moves the file away and puts a new one at the same path.
  std::string oldBytes = [&] {
    std::ifstream in(outbox(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto analytics = Open();
  EXPECT_TRUE(analytics->isPersistent());
  analytics->LogEvent("after");
  analytics->WaitForWriter();
  // One row shows that the new outbox started empty and took the event.
  EXPECT_EQ(ReadOutbox(outbox()).size(), 1u);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.data())) {
    // Searching backwards from position 0 can match only at the start, so this skips names without
    // the prefix.
    if (entry.path().filename().string().rfind("analytics.sqlite.broken-", 0) != 0) continue;
    // SQLite may keep -wal and -shm files beside a database. Only the main file is counted and
    // compared with the old bytes.
    if (entry.path().string().ends_with("-wal") || entry.path().string().ends_with("-shm")) continue;
    ++aside;
    std::ifstream in(entry.path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), oldBytes) << "kept as it was";
  }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(log.Contains("starting a new outbox"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenOutbox,
    ::testing::Values(BrokenCase{"not_a_database",
                                 [](const std::filesystem::path& f) {
                                   // These bytes lack the header that every SQLite file begins
                                   // with, so the file cannot be read as a database at all.
                                   dwtest::WriteText(f, std::string(8192, 'x'));
                                 }},
                      BrokenCase{"another_programs_database",
                                 [](const std::filesystem::path& f) {
                                   // A valid database with a foreign table. It opens without
                                   // error, so it has to be turned away for its contents and not
                                   // its format. It is closed here so that its bytes are complete
                                   // on disk before they are read.
                                   sqlite3* db = nullptr;
                                   sqlite3_open(f.c_str(), &db);
                                   sqlite3_exec(
                                       db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');",
                                       nullptr, nullptr, nullptr);
                                   sqlite3_close(db);
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

struct DependencyCase {
  const char* name;
  dw::DependencyStatus status;
};
/// Names the case in test listings and failure messages.
void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }

class DependencyCheck : public dwtest::ServicesTest, public ::testing::WithParamInterface<DependencyCase> {};

TEST_P(DependencyCheck, ContinuesOnAWorkerThreadWithTheStatus) {
  auto settings = dwtest::QuickSettings();
  settings.analytics.dependencyStatus = GetParam().status;
  auto& analytics = Install(settings).analytics();
  // Off beforehand, so that finding collection on at the end proves the callback switched it on.
  analytics.SetAnalyticsCollectionEnabled(false);
  std::thread::id main = std::this_thread::get_id();
  std::thread::id ranOn;
  std::optional<dw::DependencyStatus> got;
  long long asked = dw::Time::frameCount;
  long long answeredIn = -1;
  // What the game does there: switch collection on whatever the result, log when not available.
  analytics.CheckAndFixDependencies([&](dw::DependencyStatus status) {
    ranOn = std::this_thread::get_id();
    got = status;
    answeredIn = dw::Time::frameCount;
    analytics.SetAnalyticsCollectionEnabled(true);
    if (status != dw::DependencyStatus::Available)
      dw::Log("Could not resolve all dependencies: {}", dw::DependencyStatusName(status));
  });
  EXPECT_FALSE(got.has_value()) << "never inside the call";
  StepUntil([&] { return got.has_value(); }, 60);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, GetParam().status);
  EXPECT_NE(ranOn, main);
  // At 60 frames a second 0.1 s is 6 frames, with one frame of tolerance either way.
  EXPECT_NEAR(static_cast<double>(answeredIn - asked), 6.0, 1.0) << "0.1 s latency";
  EXPECT_TRUE(analytics.analyticsCollectionEnabled());
  // The log line must appear for the missing case and must not appear for the available one.
  EXPECT_EQ(log.Contains("Could not resolve"), GetParam().status != dw::DependencyStatus::Available);
}

INSTANTIATE_TEST_SUITE_P(Cases, DependencyCheck,
                         ::testing::Values(DependencyCase{"available", dw::DependencyStatus::Available},
                                           DependencyCase{"missing", dw::DependencyStatus::Missing}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

/*
 * Keeps analytics events in an SQLite outbox and simulates a dependency check. LogEvent copies an
 * event into outbox_ and posts WriteOutbox to the background writer, which swaps the list out,
 * turns the events into JSON and inserts them under this run's session row. outboxMutex_ guards
 * the waiting events; mutex_ guards the writer's use of the database and the error lines it leaves
 * for TakeInLines to log. Before the database is closed, the check's continuation has to end and
 * the writer has to be drained, in that order, as the destructor does.
 */
#include "platform/services/local_analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "platform/core/background_writer.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/data/json.h"
#include "platform/services/internal/local_hub.h"

namespace dw {
namespace {

/// True when `code` says the file is damaged or not a database at all.
bool IsDamage(int code) {
  // Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
  // SQLITE_CORRUPT.
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/// Runs one statement whose rows are not needed; returns the SQLite result code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// The first column of the first row of `sql` as an integer (0 when there is no row); `code`
/// gets SQLITE_OK or the error.
int64_t QueryInt(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  int64_t value = 0;
  if (code == SQLITE_OK) {
    int step = sqlite3_step(st);
    if (step == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    else if (step != SQLITE_DONE) code = sqlite3_extended_errcode(db);
  }
  sqlite3_finalize(st);
  return value;
}

// "DWAN": tells our outbox from another program's database.
constexpr int kApplicationId = 0x4457414e;
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS analytics_sessions("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, started REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS analytics_events("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, session INTEGER NOT NULL,"
    "  name TEXT NOT NULL, parameters TEXT NOT NULL);";

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string TimeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::Invalid: return "Invalid";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::PermissionDenied: return "PermissionDenied";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Updating: return "Updating";
    case DependencyStatus::Other: return "Other";
  }
  return "?";
}

LocalAnalytics::LocalAnalytics(LocalHub& hub, AnalyticsSettings settings,
                               const std::filesystem::path& dataFolder)
    : hub_(hub), settings_(settings), path_(dataFolder / kFileName) {
  std::string reason;
  bool broken = false;
  // A failed Open may leave a handle behind, hence Close before the file is moved or given up.
  // Just a broken file is moved aside for a second try; one that is locked or lacks a permission
  // stays where it is.
  if (Open(reason, broken)) return;
  Close();
  if (broken) {
    MoveAside(reason);
    if (Open(reason, broken)) return;
    Close();
  }
  Log("analytics: cannot use {} ({}); events go to the trace only in this run", path_.string(), reason);
}

LocalAnalytics::~LocalAnalytics() {
  // The order matters: the continuation may still log events, and the writer's task uses this
  // object and the database, so the connection goes last.
  Shutdown();
  WaitForWriter();
  Close();
}

bool LocalAnalytics::Open(std::string& reason, bool& broken) {
  broken = false;
  auto fail = [&](int code, const char* what) {
    reason = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    broken = IsDamage(code);
    return false;
  };
  // SQLITE_OPEN_NOMUTEX leaves the locking to this class: after construction the connection is
  // used under mutex_.
  int code = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) return fail(code, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);

  sqlite3_stmt* check = nullptr;
  code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  std::string verdict;
  if (code == SQLITE_OK) {
    int step = sqlite3_step(check);
    if (step == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    else code = sqlite3_extended_errcode(db_);
  }
  sqlite3_finalize(check);
  if (code != SQLITE_OK) return fail(code, "check");
  if (verdict != "ok") {
    reason = "quick_check: " + verdict;
    broken = true;
    return false;
  }

  int64_t appId = QueryInt(db_, "PRAGMA application_id", code);
  int64_t objects = code == SQLITE_OK ? QueryInt(db_, "SELECT count(*) FROM sqlite_schema", code) : 0;
  if (code != SQLITE_OK) return fail(code, "schema");
  // A new file has no objects and passes with id 0. The test stands before the first statement
  // that writes, so the content of another program's database is not altered.
  if (objects != 0 && appId != kApplicationId) {
    reason = "a database of another program";
    broken = true;
    return false;
  }
  // These two come before BEGIN because SQLite does not change them inside a transaction. WAL with
  // NORMAL does not sync at each commit: a power cut can lose the latest events but does not
  // damage the file.
  if ((code = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(code, "journal");
  if ((code = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(code, "synchronous");
  // Tables, id and version are stored together or not at all. Tables without the application id
  // would be taken for another program's database at the next start.
  std::string create =
      fmt::format("BEGIN IMMEDIATE; {} PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
                  kCreateSchema, kApplicationId, kSchemaVersion);
  if ((code = Exec(db_, create.c_str())) != SQLITE_OK) {
    Exec(db_, "ROLLBACK");
    return fail(code, "create");
  }

  sqlite3_stmt* start = nullptr;
  code = sqlite3_prepare_v2(db_, "INSERT INTO analytics_sessions(started) VALUES(?1)", -1, &start, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_bind_double(start, 1, WallSeconds());
    code = sqlite3_step(start) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
  }
  sqlite3_finalize(start);
  if (code != SQLITE_OK) return fail(code, "session");
  // Read right after the insert, since the next insert on this connection changes it; Write stores
  // it with the events of this run.
  session_ = sqlite3_last_insert_rowid(db_);

  code = sqlite3_prepare_v2(db_,
                            "INSERT INTO analytics_events(time, session, name, parameters) "
                            "VALUES(?1, ?2, ?3, ?4)",
                            -1, &insert_, nullptr);
  if (code != SQLITE_OK) return fail(code, "prepare");
  return true;
}

// May be called again or after a failed Open: finalize accepts null, and both pointers are
// cleared. A null db_ makes WriteOutbox drop its events.
void LocalAnalytics::Close() {
  std::lock_guard lock(mutex_);
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void LocalAnalytics::MoveAside(const std::string& reason) {
  std::string aside = path_.string() + ".broken-" + TimeStamp();
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    Log("analytics: {} is unusable ({}) and cannot be moved aside: {}", path_.string(), reason, ec.message());
    return;
  }
  // The journal files belong to the broken database; a new one must not pick them up.
  for (const char* suffix : {"-wal", "-shm"}) {
    // The suffix stays at the end because SQLite looks for these files under the database's name
    // plus the suffix, so the set still belongs together under the new name.
    std::filesystem::path journal = path_.string() + suffix;
    if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, aside + suffix, ec);
  }
  Log("analytics: {} was unusable ({}); kept as {}, starting a new outbox", path_.string(), reason, aside);
}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
  DW_TRACE("services", "analytics dependency check");
  hub_.After(settings_.dependencyCheckLatency, [this, continuation = std::move(continuation)]() mutable {
    RunContinuation(std::move(continuation));
  });
}

void LocalAnalytics::RunContinuation(std::function<void(DependencyStatus)> continuation) {
  // Assigning a new future would block here anyway, because a future from std::async waits in its
  // destructor.
  if (worker_.valid()) worker_.wait();  // an earlier check still running: one at a time
  DependencyStatus status = settings_.dependencyStatus;
  DW_TRACE("services", "analytics dependencies {}", DependencyStatusName(status));
  if (!continuation) return;
  worker_ = std::async(std::launch::async,
                       [continuation = std::move(continuation), status] { continuation(status); });
  auto wait = std::chrono::duration<double>(kContinuationWaitSeconds);
  // The wait ends at the limit even if the continuation has not. The future then stays in worker_,
  // and the next check or Shutdown waits for it.
  if (worker_.wait_for(wait) != std::future_status::ready) {
    Log("analytics: the dependency check's continuation still runs after {} s; going on",
        kContinuationWaitSeconds);
    return;
  }
  try {
    worker_.get();
  } catch (const std::exception& e) {
    Log("analytics: the dependency check's continuation threw: {}", e.what());
  }
}

// Waits without a limit, unlike RunContinuation. A second call returns at once, as get() leaves
// worker_ invalid.
void LocalAnalytics::Shutdown() {
  if (!worker_.valid()) return;
  try {
    worker_.get();
  } catch (const std::exception& e) {
    Log("analytics: the dependency check's continuation threw: {}", e.what());
  }
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  bool was = collecting_.exchange(enabled);
  if (was != enabled) DW_TRACE("services", "analytics collection {}", enabled ? "on" : "off");
}

void LocalAnalytics::LogEvent(std::string_view name) {
  LogEvent(name, std::span<const AnalyticsParameter>{});
}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  if (name.empty()) {
    Log("analytics: an event without a name was dropped");
    return;
  }
  if (!collecting_.load()) {
    std::lock_guard lock(mutex_);
    if (!warnedDropped_) Log("analytics: collection is off; events are dropped until it is switched on");
    warnedDropped_ = true;
    return;
  }
  TakeInLines();
  for (const AnalyticsParameter& p : parameters)
    if (const double* number = std::get_if<double>(&p.value); number && !std::isfinite(*number))
      Log("analytics: {}: parameter {} is not a finite number; kept as null", name, p.name);
  // The main thread only copies the event into the outbox (into storage earlier events left
  // there, so nothing is allocated once the outbox has seen events of this size); the writer
  // thread turns it into JSON and inserts it.
  const double time = WallSeconds();
  // JSON built for the trace goes along with the event; an empty text tells WriteOutbox to build
  // it.
  std::string text;
  if (Trace::Enabled("analytics")) {
    text = EventJson(parameters);
    DW_TRACE("analytics", "{} {}", name, text);
  }
  bool post;
  {
    std::lock_guard lock(outboxMutex_);
    // outbox_ may be longer than outboxCount_; slots from the count on hold used-up events. With 8
    // slots and a count of 3, the event goes into slot 3 and the list does not grow. Its fields
    // must be overwritten, as old data is still in them.
    if (outboxCount_ == outbox_.size()) outbox_.emplace_back();
    PendingEvent& event = outbox_[outboxCount_++];
    event.time = time;
    event.name.assign(name);
    event.text = std::move(text);
    event.parameters.assign(parameters.begin(), parameters.end());
    // One task serves the events that gather before it runs: five quick events cause one post.
    post = !outboxPosted_;
    outboxPosted_ = true;
  }
  if (post) BackgroundWriter::Shared().Post([this] { WriteOutbox(); });
}

void LocalAnalytics::WriteOutbox() {
  size_t count;
  {
    std::lock_guard lock(outboxMutex_);
    // The swap keeps the lock short and gives the writer's used slots back to LogEvent. The flag
    // drops under the same lock, so the next event posts a new task. The JSON step below uses
    // writing_ without a lock, which needs the writer to run these tasks one at a time.
    outbox_.swap(writing_);
    count = outboxCount_;
    outboxCount_ = 0;
    outboxPosted_ = false;
  }
  for (size_t i = 0; i < count; ++i)
    if (writing_[i].text.empty()) writing_[i].text = EventJson(writing_[i].parameters);
  std::lock_guard lock(mutex_);
  if (!db_) return;
  // The events waiting together go in one transaction: a burst of events costs one commit.
  const bool together = count > 1 && Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
  for (size_t i = 0; i < count; ++i) {
    PendingEvent& event = writing_[i];
    Write(event.name, event.text, event.time);
    event.text.clear();
  }
  // A failed commit loses the whole batch, so one line reports the count. The message is built
  // before ROLLBACK, which would replace the connection's error text.
  if (together && Exec(db_, "COMMIT") != SQLITE_OK) {
    writerLines_.push_back(
        fmt::format("analytics: {} events not stored in {}: {}", count, path_.string(), sqlite3_errmsg(db_)));
    Exec(db_, "ROLLBACK");
  }
}

void LocalAnalytics::WaitForWriter() {
  // Not to be called with either mutex held, since WriteOutbox takes both. The lines are fetched
  // after the drain so that the last batch's errors are logged too.
  BackgroundWriter::Shared().Drain();
  TakeInLines();
}

void LocalAnalytics::TakeInLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    if (writerLines_.empty()) return;
    lines.swap(writerLines_);
  }
  for (const std::string& line : lines) Log("{}", line);
}

std::string LocalAnalytics::EventJson(std::span<const AnalyticsParameter> parameters) {
  JsonNode json = JsonObject();
  for (const AnalyticsParameter& p : parameters) {
    JsonNode value;
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      value = JsonString(*text);
    } else {
      double number = std::get<double>(p.value);
      if (std::isfinite(number)) value = JsonFloat(number);  // else null (the caller logged it)
    }
    // A parameter given twice keeps its first place and its last value.
    auto same = std::find_if(json.items.begin(), json.items.end(),
                             [&](const JsonNode& m) { return m.key == p.name; });
    // The new value replaces the whole node, key included, so the key is set first. Parameters
    // a=1, b=2, a=3 give a=3, b=2.
    if (same != json.items.end()) {
      value.key = p.name;
      *same = std::move(value);
    } else {
      JsonSet(json, p.name, std::move(value));
    }
  }
  // Text that is not UTF-8 is kept with replacement characters rather than losing the event.
  return WriteJsonLine(json);
}

// The caller holds mutex_ and has checked db_. A failed insert leaves a line for the log and does
// not stop the events after it.
void LocalAnalytics::Write(std::string_view name, const std::string& json, double time) {
  sqlite3_bind_double(insert_, 1, time);
  sqlite3_bind_int64(insert_, 2, session_);
  sqlite3_bind_text(insert_, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert_, 4, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
  int code = sqlite3_step(insert_);
  // The statement is used again for the next event, so it is reset after success and failure
  // alike.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (code != SQLITE_DONE)  // logged by the main thread
    writerLines_.push_back(
        fmt::format("analytics: event {} not stored in {}: {}", name, path_.string(), sqlite3_errmsg(db_)));
}

}  // namespace dw

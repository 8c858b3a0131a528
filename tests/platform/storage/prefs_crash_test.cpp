// A game killed at any moment never leaves a damaged preference file and loses at most the frame
// it was in.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/storage/preference_store.h"
#include "temp_folder.h"

namespace {

struct KilledRun {
  long long lastReported = -1;  // the last value the child said it committed, -1 if none
};

// A running writer: its process and the read end of its standard output.
struct Writer {
  pid_t pid = -1;
  int out = -1;
};

// Starts the writer on `folder` with its standard output on a pipe.
Writer StartWriter(const std::filesystem::path& folder) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(DW_PREFS_WRITER, DW_PREFS_WRITER, folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  return {pid, out[0]};
}

// Kills the writer with SIGKILL and waits for it; returns its wait status.
int KillWriter(const Writer& writer) {
  kill(writer.pid, SIGKILL);
  int status = 0;
  waitpid(writer.pid, &status, 0);
  return status;
}

// Starts the writer on `folder`, kills it with SIGKILL after `delay`, and returns what it said.
KilledRun RunAndKill(const std::filesystem::path& folder, std::chrono::microseconds delay) {
  Writer writer = StartWriter(folder);
  std::this_thread::sleep_for(delay);
  int status = KillWriter(writer);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
  std::string said;
  char buffer[4096];
  ssize_t n;
  while ((n = read(writer.out, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  close(writer.out);
  KilledRun run;
  // Only whole lines count: the kill may cut the last one.
  size_t end = said.rfind('\n');
  if (end != std::string::npos) {
    size_t begin = said.rfind('\n', end - 1);
    begin = begin == std::string::npos || end == 0 ? 0 : begin + 1;
    run.lastReported = std::stoll(said.substr(begin, end - begin));
  }
  return run;
}

// How long the writer takes, on this machine and build, from its start to its first reported
// commit (so the kill moments cover start-up and the frame loop however slow the build is).
std::chrono::microseconds TimeToFirstCommit(const std::filesystem::path& folder) {
  auto begin = std::chrono::steady_clock::now();
  Writer writer = StartWriter(folder);
  pollfd p{writer.out, POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 20000) > 0 && read(writer.out, &c, 1) == 1 && c != '\n') {
  }
  auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  KillWriter(writer);
  close(writer.out);
  return elapsed;
}

struct FileState {
  std::string integrity;
  long long counter = 0;
  double counterF = 0;
};

FileState Inspect(const std::filesystem::path& file) {
  FileState state;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  auto query = [&](const char* sql, auto&& take) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) take(st);
    sqlite3_finalize(st);
  };
  query("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
    if (state.integrity.empty()) state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  });
  // A kill between creating the file and committing its schema leaves an empty database, which
  // the store treats as new.
  bool hasTable = false;
  query("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'",
        [&](sqlite3_stmt* st) { hasTable = sqlite3_column_int(st, 0) > 0; });
  if (!hasTable) {
    sqlite3_close(db);
    return state;
  }
  query("SELECT key, value FROM prefs", [&](sqlite3_stmt* st) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    int64_t value = sqlite3_column_int64(st, 1);
    if (key == "Counter") state.counter = value;
    if (key == "CounterF") {
      float f;
      uint32_t bits = static_cast<uint32_t>(value);
      std::memcpy(&f, &bits, sizeof f);
      state.counterF = f;
    }
  });
  sqlite3_close(db);
  return state;
}

TEST(PrefsCrashTest, KilledAtRandomMomentsKeepsTheLastOrNextFrame) {
  dwtest::TempFolder folder;
  std::mt19937 random(20240607);
  // From before the store opens to well into the frame loop, measured on this build.
  dwtest::TempFolder calibration;
  const auto startUp = TimeToFirstCommit(calibration.path());
  std::uniform_int_distribution<int> delayUs(500, static_cast<int>(startUp.count()) * 3 / 2 + 40000);
  long long committed = 0;  // the newest value known to be in the file
  for (int round = 0; round < 20; ++round) {
    KilledRun run = RunAndKill(folder.path(), std::chrono::microseconds(delayUs(random)));
    if (run.lastReported >= 0) committed = run.lastReported;
    if (!std::filesystem::exists(folder / "prefs.sqlite")) {
      EXPECT_EQ(committed, 0) << "round " << round;
      continue;
    }
    FileState state = Inspect(folder / "prefs.sqlite");
    ASSERT_EQ(state.integrity, "ok") << "round " << round;
    // The kill may fall between a commit and the line that reports it.
    EXPECT_TRUE(state.counter == committed || state.counter == committed + 1)
        << "round " << round << ": file holds " << state.counter << ", last reported " << committed;
    EXPECT_EQ(state.counterF, static_cast<double>(state.counter))
        << "round " << round << ": the two keys of one frame went in separate commits";
    committed = state.counter;
  }
  EXPECT_GT(committed, 20) << "the writer hardly ran; the rounds did not test writes";

  dw::SetLogToStderr(false);
  dw::LogCapture log;
  {
    dw::PreferenceStore store(folder.path());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.GetInt("Counter"), committed);
  }
  dw::SetLogToStderr(true);
  EXPECT_FALSE(log.Contains("moved aside"));
}

}  // namespace

#pragma once
// LocalAnalytics: the desktop build's analytics service. Every event goes to the outbox table
// `analytics_events` of analytics.sqlite in the data folder, where it stays for a later upload:
//
//   analytics_events(id INTEGER PRIMARY KEY, time REAL  -- seconds since 1970, UTC
//                    session INTEGER, name TEXT, parameters TEXT  -- a JSON object)
//
// Parameters keep their order and their types (JSON strings and numbers). Each run of the game
// is one session (analytics_sessions gives its start). Each event is handed to the background
// writer thread, which writes it within moments (the events that wait together, in one
// transaction), so an event logged before a crash is kept unless the crash comes in those
// moments; the main thread only copies it. Each event
// is also written to the trace, category "analytics": `analytics <name> <parameters as JSON>`.
//
// A file that is not a database, is damaged or belongs to another program is moved aside as
// analytics.sqlite.broken-<time> (never deleted) and a new one is made; a file that cannot be
// opened at all leaves the service tracing only, with one log line.
//
// The dependency check answers (with the status the settings give) after its latency: a worker
// thread runs the continuation while the main thread waits for it in that frame, so the
// continuation never runs beside the game's own log and trace writes and headless runs stay
// repeatable. The service is safe to call from that thread.

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/analytics_service.h"
#include "platform/services/service_settings.h"

namespace dw {

class LocalHub;

class LocalAnalytics final : public AnalyticsService {
 public:
  static constexpr std::string_view kFileName = "analytics.sqlite";
  /// How long the main thread waits for a continuation before going on without it.
  static constexpr double kContinuationWaitSeconds = 2.0;

  /// Opens (or creates) analytics.sqlite in `dataFolder` and starts a new session.
  LocalAnalytics(LocalHub& hub, AnalyticsSettings settings, const std::filesystem::path& dataFolder);
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  // AnalyticsService
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  bool analyticsCollectionEnabled() const override { return collecting_.load(); }
  using AnalyticsService::LogEvent;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;

  /// This run's session number.
  long long session() const { return session_; }
  /// True when events reach the file.
  bool isPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  /// Waits for a continuation still running on the worker (shutdown).
  void Shutdown();
  /// Waits until every event logged so far is in the file (or failed, with its log line).
  void WaitForWriter();

 private:
  bool Open(std::string& reason, bool& broken);
  void Close();
  void MoveAside(const std::string& reason);
  // Inserts one event; the caller holds mutex_ and db_ is open.
  void Write(std::string_view name, const std::string& json, double time);
  void TakeInLines();
  void WriteOutbox();
  static std::string EventJson(std::span<const AnalyticsParameter> parameters);
  void RunContinuation(std::function<void(DependencyStatus)> continuation);

  LocalHub& hub_;
  AnalyticsSettings settings_;
  std::filesystem::path path_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  long long session_ = 0;
  std::atomic<bool> collecting_{true};
  bool warnedDropped_ = false;
  std::vector<std::string> writerLines_;  // the writer's lines for the main thread to log
  std::future<void> worker_;
  // Events logged and not yet taken by the writer; the writer swaps the two lists, so each keeps
  // the storage of the events it held.
  struct PendingEvent {
    double time = 0.0;
    std::string name;
    std::string text;  // its JSON when the trace already made it
    std::vector<AnalyticsParameter> parameters;
  };
  std::mutex outboxMutex_;
  std::vector<PendingEvent> outbox_;
  size_t outboxCount_ = 0;
  bool outboxPosted_ = false;          // a WriteOutbox job is queued and has not taken the outbox yet
  std::vector<PendingEvent> writing_;  // writer thread
};

}  // namespace dw

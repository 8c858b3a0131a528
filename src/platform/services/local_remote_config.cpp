/*
 * Serves remote configuration from local JSON files in two stages: a fetch reads them into
 * fetched_, and ActivateAsync copies that set to active_, the only one GetValue looks at.
 * FetchAsync answers from a recent success or schedules Complete, which chooses the outcome,
 * updates info_ and delivers the task status. New values are therefore seen only after a
 * successful fetch followed by an activation. Values are held as text and converted each time they
 * are read.
 */
#include "platform/services/local_remote_config.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/data/content_file.h"
#include "platform/data/json.h"
#include "platform/services/internal/local_hub.h"

namespace dw {

const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "?";
}
const char* FetchFailureReasonName(FetchFailureReason r) {
  switch (r) {
    case FetchFailureReason::None: return "None";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "?";
}
const char* TaskStatusName(TaskStatus s) {
  switch (s) {
    case TaskStatus::Completed: return "Completed";
    case TaskStatus::Cancelled: return "Cancelled";
    case TaskStatus::Faulted: return "Faulted";
  }
  return "?";
}

// Tries the text as a whole integer first, which keeps large numbers exact, and falls back to
// DoubleValue, whose fraction is cut off: "12.9" gives 12 and "-3.7" gives -3.
int64_t ConfigValue::LongValue() const {
  if (text_ == "true") return 1;
  if (text_ == "false" || text_.empty()) return 0;
  int64_t whole = 0;
  auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), whole);
  // Requiring the whole text to be used sends "12.9" on to the fallback instead of stopping at 12.
  if (ec == std::errc() && end == text_.data() + text_.size()) return whole;
  double d = DoubleValue();
  if (!std::isfinite(d)) return 0;
  // Converting a double outside the int64 range is undefined, so the result is clamped slightly
  // inside the limit of about 9.22e18. Twenty digits of 9 overflow from_chars, become 1e20 here
  // and give the maximum.
  if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

double ConfigValue::DoubleValue() const {
  if (text_ == "true") return 1.0;
  std::istringstream in(text_);
  // The classic locale keeps the dot as the decimal separator whatever the global locale is.
  in.imbue(std::locale::classic());
  double d = 0.0;
  if (!(in >> d)) return 0.0;
  in >> std::ws;
  // Only trailing white space may follow the number: "1.5 " gives 1.5, while "1.5 m" gives 0.
  return in.eof() ? d : 0.0;
}

// The match is exact, so "True" and "1.0" are both false.
bool ConfigValue::BooleanValue() const {
  return text_ == "true" || text_ == "1" || text_ == "yes" || text_ == "on";
}

LocalRemoteConfig::LocalRemoteConfig(LocalHub& hub, RemoteConfigSettings settings,
                                     std::filesystem::path contentFile, std::filesystem::path overrideFile)
    : hub_(hub),
      settings_(settings),
      contentFile_(std::move(contentFile)),
      overrideFile_(std::move(overrideFile)) {}

// A key that has been fetched but not yet activated is treated like an unknown one and gives a
// default value.
ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return {};
  return ConfigValue(it->second, ConfigValueSource::Remote);
}

void LocalRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                                   std::function<void(TaskStatus)> onComplete) {
  double now = hub_.now();
  // An expiration of 0 forces a fetch, and a negative lastSuccess_ is taken as no success so far.
  // With an expiration of 3600, a success 600 seconds ago is still good enough, and info_ is left
  // as it was.
  if (cacheExpiration.count() > 0 && lastSuccess_ >= 0.0 &&
      now - lastSuccess_ < static_cast<double>(cacheExpiration.count())) {
    DW_TRACE("services", "remote-config fetch answered from the cache");
    hub_.Deliver([onComplete = std::move(onComplete)] {
      if (onComplete) onComplete(TaskStatus::Completed);
    });
    return;
  }
  DW_TRACE("services", "remote-config fetch");
  // Fetches may overlap; the count lets Complete see whether another one is still owed a status.
  ++inFlight_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  info_.lastFetchFailureReason = FetchFailureReason::None;
  hub_.After(settings_.fetchLatency,
             [this, onComplete = std::move(onComplete)]() mutable { Complete(std::move(onComplete)); });
}

void LocalRemoteConfig::Complete(std::function<void(TaskStatus)> onComplete) {
  --inFlight_;
  WallClock::time_point wallNow = WallClock::now();
  // Being offline outranks throttling, and throttling outranks the configured outcome. A running
  // throttle window therefore holds even if the setting has since changed to Success.
  FetchOutcome outcome = settings_.outcome;
  if (!hub_.online()) outcome = FetchOutcome::Failure;
  else if (wallNow < info_.throttledEndTime) outcome = FetchOutcome::Throttled;

  TaskStatus task = TaskStatus::Completed;
  auto failed = [&](FetchFailureReason reason) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    task = TaskStatus::Faulted;
  };
  switch (outcome) {
    case FetchOutcome::Success: {
      // Reading into a local map keeps the previously fetched values intact when a file turns out
      // to be bad.
      Values values;
      if (!ReadServerValues(values)) {
        failed(FetchFailureReason::Error);
        break;
      }
      fetched_ = std::move(values);
      fetchedPending_ = true;
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.lastFetchFailureReason = FetchFailureReason::None;
      info_.fetchTime = wallNow;
      lastSuccess_ = hub_.now();
      break;
    }
    case FetchOutcome::Throttled:
      // A window is opened only when none is running, so repeated fetches do not extend it. With
      // 60 seconds, a fetch at 0 sets the end to 60 and one at 30 leaves it there.
      if (wallNow >= info_.throttledEndTime)
        info_.throttledEndTime = wallNow + std::chrono::duration_cast<WallClock::duration>(
                                               std::chrono::duration<double>(settings_.throttleSeconds));
      failed(FetchFailureReason::Throttled);
      break;
    case FetchOutcome::Failure: failed(FetchFailureReason::Error); break;
    // The task itself completes here although the fetch status stays pending.
    case FetchOutcome::Pending:
      info_.lastFetchStatus = LastFetchStatus::Pending;
      info_.lastFetchFailureReason = FetchFailureReason::None;
      break;
    case FetchOutcome::Cancelled:
      // FetchAsync set the status to Pending, so a cancelled fetch has to settle it, but not while
      // another fetch is in flight. It falls back on whether any fetch has succeeded before.
      if (info_.lastFetchStatus == LastFetchStatus::Pending && inFlight_ == 0)
        info_.lastFetchStatus = lastSuccess_ >= 0.0 ? LastFetchStatus::Success : LastFetchStatus::Failure;
      task = TaskStatus::Cancelled;
      break;
    case FetchOutcome::Faulted:
      // With another fetch still running the status stays as it is, and only this task reports the
      // fault.
      if (info_.lastFetchStatus == LastFetchStatus::Pending && inFlight_ == 0) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
      }
      task = TaskStatus::Faulted;
      break;
  }
  DW_TRACE("services", "remote-config fetched {} {} task {}", LastFetchStatusName(info_.lastFetchStatus),
           FetchFailureReasonName(info_.lastFetchFailureReason), TaskStatusName(task));
  hub_.Deliver([onComplete = std::move(onComplete), task] {
    if (onComplete) onComplete(task);
  });
}

void LocalRemoteConfig::ActivateAsync(std::function<void(bool)> onComplete) {
  bool activated = fetchedPending_;
  if (activated) {
    // The whole set is replaced, so a key absent from the latest fetch disappears. A second
    // activation with no successful fetch in between reports false.
    active_ = fetched_;
    fetchedPending_ = false;
  }
  DW_TRACE("services", "remote-config activate {}", activated ? "new values" : "nothing new");
  hub_.Deliver([onComplete = std::move(onComplete), activated] {
    if (onComplete) onComplete(activated);
  });
}

// Both files write into the same map, the override file last, so its keys win. The content file
// must exist, while a missing override file is fine. On false the map may be partly filled and has
// to be discarded, as Complete does.
bool LocalRemoteConfig::ReadServerValues(Values& out) {
  auto readFile = [&](const std::filesystem::path& file, bool required) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      if (required) Log("remote config: {} is missing", file.string());
      return !required;
    }
    auto text = ReadContentFile(file);
    if (!text) {
      Log("remote config: cannot read {}: {}", file.string(), text.error());
      return false;
    }
    std::vector<std::string> problems;
    JsonFile f(file.string(), *text, problems);
    if (f.ok() && f.IsObject(f.root())) {
      for (const JsonNode& value : f.root().items) {
        switch (value.type) {
          case JsonType::String: out[value.key] = value.text; break;
          // Stored as the words that ConfigValue's conversions test for.
          case JsonType::Bool: out[value.key] = value.boolean ? "true" : "false"; break;
          case JsonType::Int: out[value.key] = fmt::format("{}", value.integer); break;
          case JsonType::Float: out[value.key] = fmt::format("{}", value.number); break;
          default: f.Error(value, "must be a number, a string or true/false");
        }
      }
    }
    for (const std::string& p : problems) Log("remote config: {}", p);
    // One problem rejects the whole file, so a fetch never takes over only its good values.
    if (!problems.empty()) return false;
    return true;
  };
  return readFile(contentFile_, true) && readFile(overrideFile_, false);
}

}  // namespace dw

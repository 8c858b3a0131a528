#pragma once
// RemoteConfigService: settings the game reads from a server, such as the interval between
// interstitials. A fetch brings the server's values; activating makes them the values that reads
// return. The desktop build reads them from files (LocalRemoteConfig).
//
// Calls are made on the main thread; completions arrive on the main thread, never inside the
// call that started them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dw {

using WallClock = std::chrono::system_clock;

/// How the last fetch ended.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
/// Why the last fetch failed (None unless the status is Failure).
enum class FetchFailureReason { None = 0, Throttled = 1, Error = 2 };
/// How a fetch task ended.
enum class TaskStatus { Completed = 0, Cancelled = 1, Faulted = 2 };

const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);
const char* TaskStatusName(TaskStatus status);

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  /// Fetches before this time are refused as throttled (epoch when not throttled).
  WallClock::time_point throttledEndTime{};
  /// When the values last came from the server (epoch before the first successful fetch).
  WallClock::time_point fetchTime{};
};

/// Where a value came from.
enum class ConfigValueSource { Static = 0, Default = 1, Remote = 2 };

/// One active value. A key without an active value reads 0, false and "" (source Static).
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ConfigValueSource source) : text_(std::move(text)), source_(source) {}

  /// The value as a 64-bit integer: whole numbers exactly, other numbers rounded towards zero,
  /// true as 1; 0 for text that is not a number.
  int64_t LongValue() const;
  double DoubleValue() const;
  bool BooleanValue() const;
  const std::string& StringValue() const { return text_; }
  ConfigValueSource source() const { return source_; }

 private:
  std::string text_;
  ConfigValueSource source_ = ConfigValueSource::Static;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  /// Fetches the server's values unless the last successful fetch is younger than
  /// `cacheExpiration` (zero always fetches); `onComplete` receives how the task ended, and
  /// info() then tells how the fetch went.
  virtual void FetchAsync(std::chrono::seconds cacheExpiration,
                          std::function<void(TaskStatus)> onComplete) = 0;
  /// Makes the fetched values active (reads see them at once); `onComplete` (may be empty)
  /// receives whether anything new became active.
  virtual void ActivateAsync(std::function<void(bool activated)> onComplete) = 0;
  virtual FetchInfo info() const = 0;
  /// The active value of `key`.
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace dw

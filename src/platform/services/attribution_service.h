#pragma once
// AttributionService: tells where players came from and records ad revenue against it. The
// desktop build writes what it would send to the log and the trace (LocalAttribution).
//
// Calls are made on the main thread; callbacks arrive on the main thread. The app token is a
// setting of the build (service_keys.h) and never appears in a log or trace line.

#include <functional>
#include <optional>
#include <string>

#include "platform/services/secret.h"

namespace dw {

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };
/// How much the service writes to its log, from everything (Verbose) to nothing (Suppress).
enum class AttributionLogLevel {
  Verbose = 0,
  Debug = 1,
  Info = 2,
  Warn = 3,
  Error = 4,
  Assert = 5,
  Suppress = 6
};

const char* AttributionEnvironmentName(AttributionEnvironment environment);
const char* AttributionLogLevelName(AttributionLogLevel level);

/// Where the install came from; each field only where the service knows it.
struct AttributionInfo {
  std::optional<std::string> trackerName, trackerToken, network, campaign, adgroup, creative, clickLabel,
      deviceId;
};

struct EventSuccessInfo {
  std::optional<std::string> message, timestamp, deviceId, eventToken, callbackId, jsonResponse;
};
struct EventFailureInfo {
  std::optional<std::string> message, timestamp, deviceId, eventToken, callbackId, jsonResponse;
  bool willRetry = false;
};
struct SessionSuccessInfo {
  std::optional<std::string> message, timestamp, deviceId, jsonResponse;
};
struct SessionFailureInfo {
  std::optional<std::string> message, timestamp, deviceId, jsonResponse;
  bool willRetry = false;
};

/// Everything the service is started with.
struct AttributionConfig {
  Secret appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  /// Receives the service's own log lines; empty sends them to the debug log.
  std::function<void(const std::string&)> logDelegate;

  std::function<void(const AttributionInfo&)> attributionChanged;
  std::function<void(const EventSuccessInfo&)> eventSuccess;
  std::function<void(const EventFailureInfo&)> eventFailure;
  std::function<void(const SessionSuccessInfo&)> sessionSuccess;
  std::function<void(const SessionFailureInfo&)> sessionFailure;
  /// Receives the link of a deferred deep link (none when the service reports an empty one).
  std::function<void(const std::optional<std::string>& url)> deferredDeeplink;
};

/// One impression's revenue as the ad manager reports it.
struct AdRevenueRecord {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string adRevenueNetwork;
  std::string adRevenueUnit;
  std::string adRevenuePlacement;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;

  /// Starts the service: a session is tracked and, on the first start of an installation, the
  /// attribution is reported. Without an app token nothing starts (one log line says so).
  virtual void Start(AttributionConfig config) = 0;
  virtual bool isStarted() const = 0;
  /// Tracks an event by its token; eventSuccess or eventFailure follows.
  virtual void TrackEvent(const std::string& eventToken) = 0;
  /// Records one impression's revenue.
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace dw

/*
 * Plays an attribution service without sending anything: Start stores the configuration and
 * schedules TrySession, which reschedules itself until the hub is online and then reports the
 * session, the organic install and the deferred link as they apply. Events are answered after the
 * same latency, while ad revenue is only checked, summed and logged. Result callbacks go through
 * hub_.Deliver, but the log delegate is called directly by ServiceLog. Start has to succeed first,
 * since events and revenue that come earlier are dropped.
 */
#include "platform/services/local_attribution.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/internal/local_hub.h"

namespace dw {
namespace {
constexpr const char* kDeviceIdFile = "attribution_device_id";

/// Writes the current UTC time as the service stamps its answers into `text`.
std::string_view FormatNow(char (&text)[40]) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // The stamp looks like 2001-02-03T04:05:06Z, 20 characters, so it fits the buffer with its
  // terminator. The returned view points into the caller's array and must not outlive it.
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return std::string_view(text, n);
}

/// Sets `field` to `text`, reusing the string it already holds.
void Assign(std::optional<std::string>& field, std::string_view text) {
  if (field) field->assign(text);
  else field.emplace(text);
}
}  // namespace

const char* AttributionEnvironmentName(AttributionEnvironment e) {
  return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* AttributionLogLevelName(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Assert: return "assert";
    case AttributionLogLevel::Suppress: return "suppress";
  }
  return "?";
}

LocalAttribution::LocalAttribution(LocalHub& hub, AttributionSettings settings,
                                   std::filesystem::path dataFolder)
    : hub_(hub), settings_(std::move(settings)), dataFolder_(std::move(dataFolder)) {}

// Filtering compares enumerator values, so it relies on the levels being declared from least to
// most severe. Suppress as the configured level silences every line. It is called only once
// config_ holds the game's configuration, so the level and the delegate are the game's own.
void LocalAttribution::ServiceLog(AttributionLogLevel level, std::string_view line) {
  if (config_.logLevel == AttributionLogLevel::Suppress || level < config_.logLevel) return;
  logLine_.clear();
  fmt::format_to(std::back_inserter(logLine_), "[attribution] {}: {}", AttributionLogLevelName(level), line);
  if (config_.logDelegate) config_.logDelegate(logLine_);
  else LogLine(logLine_);
}

std::string LocalAttribution::Timestamp() const {
  char text[40];
  return std::string(FormatNow(text));
}

// Reads the kept id or makes a new one, and tells through firstStart which of the two happened. A
// missing file, or a first line that is not 32 characters long, counts as a first start and the
// file is rewritten.
std::string LocalAttribution::DeviceId(bool& firstStart) {
  std::filesystem::path file = dataFolder_ / kDeviceIdFile;
  std::string id;
  if (std::ifstream in(file); in && std::getline(in, id) && id.size() == 32) {
    firstStart = false;
    return id;
  }
  firstStart = true;
  std::random_device device;
  // Two draws fill the 64-bit seed, the first in the upper half.
  std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
  // Padding each half to 16 hex digits keeps the id at 32 characters. Without it a half with
  // leading zeros would come out shorter, and the length check above would reject the id on the
  // next run.
  id = fmt::format("{:016x}{:016x}", bits(), bits());
  std::ofstream out(file, std::ios::trunc);
  out << id << '\n';
  // The id is returned even if it could not be kept, so this run goes on with it; the next run
  // then finds no id and counts as a first start again.
  if (!out) Log("attribution: cannot keep the device id in {}", file.string());
  return id;
}

void LocalAttribution::Start(AttributionConfig config) {
  // The configuration of the first successful start stays in force for the whole run.
  if (started_) {
    ServiceLog(AttributionLogLevel::Warn, "already started; the second start is ignored");
    return;
  }
  // Refusing before anything is stored leaves started_ false, so a later Start with a token still
  // works.
  if (config.appToken.empty()) {
    Log("attribution: Start refused: no app token (give attributionAppToken in the service keys file)");
    DW_TRACE("services", "attribution start refused");
    return;
  }
  config_ = std::move(config);
  started_ = true;
  // firstStart_ is settled here but used only when the session gets through, which may be many
  // retries later.
  deviceId_ = DeviceId(firstStart_);
  DW_TRACE("services", "attribution start {} {}", AttributionEnvironmentName(config_.environment),
           AttributionLogLevelName(config_.logLevel));
  ServiceLog(AttributionLogLevel::Info,
             fmt::format("started in the {} environment", AttributionEnvironmentName(config_.environment)));
  ServiceLog(AttributionLogLevel::Verbose,
             fmt::format("log level {}, app token given", AttributionLogLevelName(config_.logLevel)));
  if (config_.environment == AttributionEnvironment::Sandbox)
    ServiceLog(AttributionLogLevel::Warn, "sandbox environment: switch to production before release");

  sessionRetryDelay_ = 5.0;
  hub_.After(settings_.latency, [this] { TrySession(); });
}

// Start schedules this once and only the offline branch schedules it again, so one chain of
// attempts exists and the part after that branch runs at most once in a run.
void LocalAttribution::TrySession() {
  // A session is tracked once it gets through; offline it is retried with a growing delay.
  if (!hub_.online()) {
    // The delay is copied before it is doubled, so the trace and the timer use the same value. The
    // waits run 5, 10, 20, 40, 60 and then stay at 60 seconds.
    const double retryDelay = sessionRetryDelay_;
    sessionRetryDelay_ = std::min(retryDelay * 2.0, 60.0);
    DW_TRACE("services", "attribution session failed, retry in {:.0f} s", retryDelay);
    ServiceLog(AttributionLogLevel::Error, "session failed: no internet connection; will retry");
    // The failure is filled in place and delivered from there: the next one comes at least a
    // retry delay later, long after this one reached the game.
    char now[40];
    Assign(sessionFailure_.message, "Session failed (no internet connection)");
    Assign(sessionFailure_.timestamp, FormatNow(now));
    Assign(sessionFailure_.deviceId, deviceId_);
    sessionFailure_.jsonResponse.reset();
    sessionFailure_.willRetry = true;
    hub_.Deliver([this] {
      if (config_.sessionFailure) config_.sessionFailure(sessionFailure_);
    });
    hub_.After(retryDelay, [this] { TrySession(); });
    return;
  }
  DW_TRACE("services", "attribution session tracked");
  ServiceLog(AttributionLogLevel::Debug, "session tracked");
  SessionSuccessInfo info{"Session tracked", Timestamp(), deviceId_, std::string("{}")};
  hub_.Deliver([cb = config_.sessionSuccess, info] {
    if (cb) cb(info);
  });
  // The new install is reported after the session success, and only in a run where DeviceId had to
  // make an id.
  if (firstStart_) {
    DW_TRACE("services", "attribution changed organic");
    AttributionInfo a;
    a.trackerName = "Organic";
    a.trackerToken = "organic";
    a.network = "Organic";
    a.deviceId = deviceId_;
    hub_.Deliver([cb = config_.attributionChanged, a] {
      if (cb) cb(a);
    });
  }
  // There are three cases: no setting means no callback, an empty setting calls back with no url,
  // and any other text is passed on as the url.
  if (settings_.deferredDeeplink) {
    DW_TRACE("services", "attribution deferred deeplink");
    std::optional<std::string> url;
    if (!settings_.deferredDeeplink->empty()) url = settings_.deferredDeeplink;
    hub_.Deliver([cb = config_.deferredDeeplink, url] {
      if (cb) cb(url);
    });
  }
}

void LocalAttribution::TrackEvent(const std::string& eventToken) {
  if (!started_) {
    Log("attribution: TrackEvent before Start; dropped");
    return;
  }
  if (eventToken.empty()) {
    ServiceLog(AttributionLogLevel::Error, "event without a token; dropped");
    return;
  }
  // The network is checked when the latency has passed, not when the event is logged. An event
  // does not wait for the session either: it can succeed while TrySession is still sitting out a
  // retry delay.
  hub_.After(settings_.latency, [this, eventToken] {
    if (!hub_.online()) {
      DW_TRACE("services", "attribution event failed");
      EventFailureInfo info{"Event failed (no internet connection)",
                            Timestamp(),
                            deviceId_,
                            eventToken,
                            std::nullopt,
                            std::nullopt,
                            true};
      hub_.Deliver([cb = config_.eventFailure, info] {
        if (cb) cb(info);
      });
      return;
    }
    DW_TRACE("services", "attribution event tracked");
    EventSuccessInfo info{"Event tracked", Timestamp(),  deviceId_,
                          eventToken,      std::nullopt, std::string("{}")};
    hub_.Deliver([cb = config_.eventSuccess, info] {
      if (cb) cb(info);
    });
  });
}

void LocalAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
  if (!started_) {
    Log("attribution: ad revenue before Start; dropped");
    return;
  }
  // Zero is accepted. NaN and infinity must be kept out because a single one would spoil
  // trackedRevenue_ for the rest of the run.
  if (r.source.empty() || !std::isfinite(r.revenue) || r.revenue < 0.0) {
    ServiceLog(AttributionLogLevel::Error,
               fmt::format("ad revenue with {}; dropped",
                           r.source.empty() ? "no source" : "a revenue that is not a number of 0 or more"));
    return;
  }
  trackedRevenue_ += r.revenue;
  DW_TRACE("services", "attribution ad revenue {} {:.6f} {} {} {} {}", r.source, r.revenue, r.currency,
           r.adRevenueNetwork, r.adRevenueUnit, r.adRevenuePlacement);
  ServiceLog(AttributionLogLevel::Verbose,
             fmt::format("ad revenue {:.6f} {} from {} ({}, {}, {})", r.revenue, r.currency, r.source,
                         r.adRevenueNetwork, r.adRevenueUnit, r.adRevenuePlacement));
}

}  // namespace dw

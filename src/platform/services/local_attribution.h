#pragma once
// LocalAttribution: the desktop build's attribution service. It behaves as the real one towards
// the game: Start checks the configuration, writes the service's own log lines (filtered by the
// log level, routed to the configuration's log delegate), tracks a session after its latency
// (sessionSuccess, or sessionFailure that will retry when offline), reports the attribution on the
// first start in a data folder (an organic install), and a deferred deep link when the settings
// give one. TrackEvent answers with eventSuccess or eventFailure. The device id is kept in
// <data folder>/attribution_device_id so it stays the same across runs.
//
// Nothing is sent anywhere; every step is also a trace line, category "services", starting
// "attribution". The app token is never written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/attribution_service.h"
#include "platform/services/service_settings.h"

namespace dw {

class LocalHub;

class LocalAttribution final : public AttributionService {
 public:
  LocalAttribution(LocalHub& hub, AttributionSettings settings, std::filesystem::path dataFolder);

  // AttributionService
  void Start(AttributionConfig config) override;
  bool isStarted() const override { return started_; }
  void TrackEvent(const std::string& eventToken) override;
  void TrackAdRevenue(const AdRevenueRecord& record) override;

  /// Ad revenue recorded in this run, in the records' currencies summed as numbers.
  double trackedRevenue() const { return trackedRevenue_; }

 private:
  /// Tracks the session, or when offline reports the failure and tries again after the retry delay
  /// (5 s, doubling up to 60 s).
  void TrySession();
  void ServiceLog(AttributionLogLevel level, std::string_view line);
  std::string Timestamp() const;
  std::string DeviceId(bool& firstStart);

  LocalHub& hub_;
  AttributionSettings settings_;
  std::filesystem::path dataFolder_;
  AttributionConfig config_;
  bool started_ = false;
  std::string deviceId_;
  bool firstStart_ = false;
  double sessionRetryDelay_ = 5.0;
  SessionFailureInfo sessionFailure_;  ///< the latest session failure, delivered from here
  std::string logLine_;                ///< reused for each of the service's log lines
  double trackedRevenue_ = 0.0;
};

}  // namespace dw

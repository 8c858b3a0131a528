/*
 * Fills one configuration, hands it to the attribution service and from then on only reports what
 * the service sends back. The callbacks are static and use no state of the component, so they do
 * not depend on its lifetime. They share two helpers, one for optional text and one for the retry
 * flag.
 */
#include "services/attribution_manager.h"

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace game {
namespace {

// Prints nothing for an absent value, so a label missing from the log means the service gave no
// such field; a value that is present but empty still prints its label.
void Labelled(const char* label, const std::optional<std::string>& value) {
  if (value) dw::Log("{}{}", label, *value);
}

// Prints a line in both cases, since the flag is a plain bool and cannot be absent.
void WillRetry(bool willRetry) { dw::Log("Will retry: {}", willRetry ? "true" : "false"); }

}  // namespace

void AttributionManager::Start() {
  dw::Services* services = dw::Services::Current();
  if (!services) {
    dw::Log("AttributionManager: no attribution service installed");
    return;
  }
  dw::AttributionConfig config;
  config.appToken = services->keys().attributionAppToken;
  config.environment = dw::AttributionEnvironment::Production;
  config.logLevel = dw::AttributionLogLevel::Verbose;
  config.logDelegate = [](const std::string& line) { dw::LogLine(line); };
  // The callbacks are all set before the service starts, so even its first report finds them in
  // place.
  config.attributionChanged = &AttributionChangedCallback;
  config.eventSuccess = &EventSuccessCallback;
  config.eventFailure = &EventFailureCallback;
  config.sessionSuccess = &SessionSuccessCallback;
  config.sessionFailure = &SessionFailureCallback;
  config.deferredDeeplink = &DeferredDeeplinkCallback;
  // The configuration is moved away here; nothing may read config after this call.
  services->attribution().Start(std::move(config));
}

// With only a network given, the log gets two lines: the headline and "Network: ".
void AttributionManager::AttributionChangedCallback(const dw::AttributionInfo& info) {
  dw::Log("Attribution changed!");
  Labelled("Tracker name: ", info.trackerName);
  Labelled("Tracker token: ", info.trackerToken);
  Labelled("Network: ", info.network);
  Labelled("Campaign: ", info.campaign);
  Labelled("Ad group: ", info.adgroup);
  Labelled("Creative: ", info.creative);
  Labelled("Click label: ", info.clickLabel);
  Labelled("Device id: ", info.deviceId);
}

void AttributionManager::EventSuccessCallback(const dw::EventSuccessInfo& info) {
  dw::Log("Event tracked successfully!");
  Labelled("Message: ", info.message);
  Labelled("Timestamp: ", info.timestamp);
  Labelled("Device id: ", info.deviceId);
  Labelled("Event token: ", info.eventToken);
  Labelled("Callback id: ", info.callbackId);
  Labelled("JSON response: ", info.jsonResponse);
}

// Reports the same fields as a success, with the retry line between the callback id and the
// response.
void AttributionManager::EventFailureCallback(const dw::EventFailureInfo& info) {
  dw::Log("Event tracking failed!");
  Labelled("Message: ", info.message);
  Labelled("Timestamp: ", info.timestamp);
  Labelled("Device id: ", info.deviceId);
  Labelled("Event token: ", info.eventToken);
  Labelled("Callback id: ", info.callbackId);
  WillRetry(info.willRetry);
  Labelled("JSON response: ", info.jsonResponse);
}

// A session belongs to no single event, so there is no event token or callback id to print.
void AttributionManager::SessionSuccessCallback(const dw::SessionSuccessInfo& info) {
  dw::Log("Session tracked successfully!");
  Labelled("Message: ", info.message);
  Labelled("Timestamp: ", info.timestamp);
  Labelled("Device id: ", info.deviceId);
  Labelled("JSON response: ", info.jsonResponse);
}

void AttributionManager::SessionFailureCallback(const dw::SessionFailureInfo& info) {
  dw::Log("Session tracking failed!");
  Labelled("Message: ", info.message);
  Labelled("Timestamp: ", info.timestamp);
  Labelled("Device id: ", info.deviceId);
  WillRetry(info.willRetry);
  Labelled("JSON response: ", info.jsonResponse);
}

// Unlike the optional fields elsewhere, an absent link gets a line of its own.
void AttributionManager::DeferredDeeplinkCallback(const std::optional<std::string>& url) {
  dw::Log("Deferred deeplink reported!");
  if (url) dw::Log("Deeplink URL: {}", *url);
  else dw::Log("Deeplink URL is null!");
}

}  // namespace game

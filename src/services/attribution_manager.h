#pragma once
// AttributionManager: before its first frame, starts the attribution service in the production
// environment with verbose logging, the service's own lines routed to the debug log, and the six
// callbacks below, which only log what they receive (each field on a labelled line, where the
// service gives it). The app token is the build's (ServiceKeys::attributionAppToken); it is
// handed to the service and kept nowhere else, so no log line, trace or scene dump shows it.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/services/attribution_service.h"

namespace game {

class AttributionManager : public dw::Component {
  DW_COMPONENT(AttributionManager, dw::Component)
 public:
  /// Stays empty; nothing reads it (the token comes from the build's keys).
  std::string appToken;

  template <class V>
  void Fields(V& v) {
    v("appToken", appToken);
  }

  /// Configures and starts the service.
  void Start() override;

  /// Logs "Attribution changed!" and the attribution's fields.
  static void AttributionChangedCallback(const dw::AttributionInfo& info);
  /// Logs "Event tracked successfully!" and the event's fields.
  static void EventSuccessCallback(const dw::EventSuccessInfo& info);
  /// Logs "Event tracking failed!", the event's fields and whether it is retried.
  static void EventFailureCallback(const dw::EventFailureInfo& info);
  /// Logs "Session tracked successfully!" and the session's fields.
  static void SessionSuccessCallback(const dw::SessionSuccessInfo& info);
  /// Logs "Session tracking failed!", the session's fields and whether it is retried.
  static void SessionFailureCallback(const dw::SessionFailureInfo& info);
  /// Logs "Deferred deeplink reported!" and the link, or that there is none.
  static void DeferredDeeplinkCallback(const std::optional<std::string>& url);
};

}  // namespace game

#pragma once
// AnalyticsService: counts what players do. The desktop build keeps every event in an outbox
// table in the data folder and writes it to the trace (LocalAnalytics).
//
// Threads: the dependency check's continuation runs on a worker thread of the service, as a real
// one does; SetAnalyticsCollectionEnabled and LogEvent may be called from that thread as well as
// from the main thread.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace dw {

/// Outcome of the dependency check.
enum class DependencyStatus {
  Available = 0,
  Disabled = 1,
  Invalid = 2,
  Missing = 3,
  PermissionDenied = 4,
  UpdateRequired = 5,
  Updating = 6,
  Other = 7,
};
const char* DependencyStatusName(DependencyStatus status);

/// One named parameter of an event: a string or a double.
struct AnalyticsParameter {
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}

  std::string name;
  std::variant<std::string, double> value;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  /// Checks (and where it can, fixes) what the service needs; `continuation` receives the status
  /// on a worker thread. It must not touch scene objects.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) = 0;
  /// Switches collection on or off; events logged while it is off are dropped.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual bool analyticsCollectionEnabled() const = 0;
  /// Records an event without parameters.
  virtual void LogEvent(std::string_view name) = 0;
  /// Records an event with parameters, kept in the given order with their types.
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  void LogEvent(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
    LogEvent(name, std::span<const AnalyticsParameter>(parameters.begin(), parameters.size()));
  }
};

}  // namespace dw

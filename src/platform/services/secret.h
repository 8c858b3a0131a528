#pragma once
// Secret: an app key or token of an outside service. Formatting one (fmt, log lines, trace lines)
// prints "<hidden>", so a key that slips into a message never reaches the log or the trace.
// Only the service that needs the value asks for it with reveal().

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

namespace dw {

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}

  /// The value itself, for handing to a service; never format or log it.
  const std::string& reveal() const { return value_; }
  bool empty() const { return value_.empty(); }
  friend bool operator==(const Secret& a, const Secret& b) { return a.value_ == b.value_; }

 private:
  std::string value_;
};

}  // namespace dw

template <>
struct fmt::formatter<dw::Secret> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const dw::Secret&, Context& ctx) const {
    return fmt::formatter<std::string_view>::format("<hidden>", ctx);
  }
};

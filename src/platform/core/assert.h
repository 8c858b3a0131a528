#pragma once
// DW_ASSERT checks our own invariants (bugs in our code, never bad data: data errors are logged
// and reported through Result). By default a failed assertion logs and aborts; tests install a
// handler that turns it into a test failure.

#include <functional>
#include <string_view>

namespace dw {

/// Called with the failed expression, its source location and a message.
using AssertHandler =
    std::function<void(std::string_view expr, std::string_view file, int line, std::string_view message)>;

/// Replaces the assertion handler; returns the previous one. An empty handler restores the
/// default (log, then abort).
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
void AssertFailed(const char* expr, const char* file, int line, std::string_view message);
}

}  // namespace dw

#define DW_ASSERT(cond, ...)                                                            \
  do {                                                                                  \
    if (!(cond)) ::dw::detail::AssertFailed(#cond, __FILE__, __LINE__, "" __VA_ARGS__); \
  } while (0)

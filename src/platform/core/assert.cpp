/*
 * Keeps one process-wide assertion handler; a failed assertion goes to it, or is logged and ends
 * the process while the handler is empty.
 */
#include "platform/core/assert.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace dw {
namespace {
AssertHandler& Handler() {
  static AssertHandler handler;
  return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

namespace detail {
void AssertFailed(const char* expr, const char* file, int line, std::string_view message) {
  if (Handler()) {
    Handler()(expr, file, line, message);
    // A handler that returns lets execution go on past the failed assertion.
    return;
  }
  Log("assertion failed: {} ({}:{}) {}", expr, file, line, message);
  std::abort();
}
}  // namespace detail
}  // namespace dw

#pragma once
// NotBuiltYet: what a registered operation without behaviour does, so that a bound button that
// does nothing shows up in the log and in tests.

#include <string_view>

namespace game {

/// Logs "`operation` is not built yet" (operation as "Type.Operation") the first time it is
/// called for that operation in this run; later calls log nothing.
void NotBuiltYet(std::string_view operation);

}  // namespace game

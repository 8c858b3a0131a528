/*
 * Logs a notice the first time an operation name is passed in and stays silent on repeats,
 * remembering names for the whole run.
 */
#include "core/not_built_yet.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "platform/core/log.h"

namespace game {

namespace {
// Together with std::equal_to<>, is_transparent lets contains search by string_view without
// building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
}  // namespace

void NotBuiltYet(std::string_view operation) {
  static std::unordered_set<std::string, NameHash, std::equal_to<>> reported;
  if (reported.contains(operation)) return;
  reported.emplace(operation);
  dw::Log("{} is not built yet", operation);
}

}  // namespace game

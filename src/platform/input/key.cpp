/*
 * Converts between keys and their written names with a table generated from the same DW_KEYS list
 * as the enum, so a key's value is also its index in the table.
 */
#include "platform/input/key.h"

#include <cctype>

namespace dw {

namespace {
constexpr std::string_view kNames[] = {
#define DW_KEY_NAME(k) #k,
    DW_KEYS(DW_KEY_NAME)
#undef DW_KEY_NAME
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

bool KeyFromName(std::string_view name, Key& out) {
  // Adding the digit to Alpha0 relies on the Alpha keys being consecutive in DW_KEYS: "7" gives
  // Alpha0 + 7, which is Alpha7.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    out = static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    return true;
  }
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    if (SameIgnoringCase(kNames[i], name)) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

std::string_view KeyName(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < static_cast<size_t>(Key::Count) ? kNames[i] : std::string_view("?");
}

}  // namespace dw

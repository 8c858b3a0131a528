#include "platform/services/service_keys.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/services/internal/json_text.h"

#ifndef DW_SERVICE_KEYS_FILE
#define DW_SERVICE_KEYS_FILE ""
#endif

namespace dw {

std::filesystem::path DefaultServiceKeysFile() { return DW_SERVICE_KEYS_FILE; }

Result<ServiceKeys> LoadServiceKeys(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{fmt::format("service keys {}: cannot be read", file.string())};
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = ParseJsonText(text.str(), file.string(), /*quoteText=*/false);
  if (!parsed) return Error{"service keys " + parsed.error()};
  if (!parsed->is_object()) return Error{fmt::format("service keys {}: must be an object", file.string())};
  ServiceKeys keys;
  struct Field {
    const char* name;
    Secret* target;
  } fields[] = {{"adAppKey", &keys.adAppKey},
                {"adTestAppKey", &keys.adTestAppKey},
                {"appOpenAdUnit", &keys.appOpenAdUnit},
                {"attributionAppToken", &keys.attributionAppToken}};
  for (const auto& [name, value] : parsed->items()) {
    Field* field = nullptr;
    for (Field& f : fields)
      if (name == f.name) field = &f;
    // Names of unknown fields are not echoed either: a value pasted in the wrong place would be.
    if (!field) return Error{fmt::format("service keys {}: a field is not one of adAppKey, adTestAppKey, "
                                         "appOpenAdUnit, attributionAppToken", file.string())};
    if (!value.is_string()) return Error{fmt::format("service keys {}: {} must be a string", file.string(), field->name)};
    *field->target = Secret(value.get<std::string>());
  }
  return keys;
}

}  // namespace dw

#include "platform/services/service_keys.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/content_file.h"
#include "platform/data/json.h"

#ifndef DW_SERVICE_KEYS_FILE
#define DW_SERVICE_KEYS_FILE ""
#endif

namespace dw {

std::filesystem::path DefaultServiceKeysFile() { return DW_SERVICE_KEYS_FILE; }

Result<ServiceKeys> LoadServiceKeys(const std::filesystem::path& file) {
  auto text = ReadContentFile(file);
  if (!text)
    return Error{fmt::format("service keys {}:1:1: cannot read the file: {}", file.string(), text.error())};
  // Messages name a place and a known field at most: a key's text never reaches them, so no
  // parser words (which may quote the text) and no path (which may hold a misplaced key).
  JsonNode root;
  JsonSyntaxError syntax;
  if (!ParseJson(*text, root, syntax)) {
    // The one parser message known to quote nothing of the text.
    bool range = syntax.message == "the number is out of range";
    return Error{fmt::format("service keys {}:{}:{}: {}", file.string(), syntax.line, syntax.column,
                             range ? syntax.message : "not valid JSON")};
  }
  if (!root.isObject())
    return Error{
        fmt::format("service keys {}:{}:{}: must be an object", file.string(), root.line, root.column)};
  ServiceKeys keys;
  struct Field {
    const char* name;
    Secret* target;
  } fields[] = {{"adAppKey", &keys.adAppKey},
                {"adTestAppKey", &keys.adTestAppKey},
                {"appOpenAdUnit", &keys.appOpenAdUnit},
                {"attributionAppToken", &keys.attributionAppToken}};
  for (const JsonNode& value : root.items) {
    Field* field = nullptr;
    for (Field& f : fields)
      if (value.key == f.name) field = &f;
    // Names of unknown fields are not echoed either: a value pasted in the wrong place would be.
    if (!field)
      return Error{
          fmt::format("service keys {}:{}:{}: a field is not one of adAppKey, adTestAppKey, "
                      "appOpenAdUnit, attributionAppToken",
                      file.string(), value.keyLine, value.keyColumn)};
    if (value.type != JsonType::String)
      return Error{fmt::format("service keys {}:{}:{}: {}: expected a string, found {}", file.string(),
                               value.keyLine, value.keyColumn, field->name, JsonTypeName(value.type))};
    *field->target = Secret(value.text);
  }
  return keys;
}

}  // namespace dw

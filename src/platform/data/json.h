#pragma once
// A JSON document that remembers where every value was written, so that scene files, templates
// and other hand-written content can report problems as "file:line:column: json-path: message".
// Accepts `//` and `/* */` comments and trailing commas, since people write these files by hand.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

enum class JsonType : uint8_t { Null, Bool, Int, Float, String, Array, Object };

/// Name of a JSON type for messages ("a number", "a string", ...).
const char* JsonTypeName(JsonType type);

struct JsonNode {
  JsonType type = JsonType::Null;
  bool boolean = false;
  int64_t integer = 0;
  double number = 0.0;  // also set for Int values
  std::string text;     // String values
  /// Array elements, or object members in the order written (each member carries its key).
  std::vector<JsonNode> items;
  /// For object members: the key, and where it was written.
  std::string key;
  uint32_t line = 0, column = 0;
  uint32_t keyLine = 0, keyColumn = 0;
  /// The array or object holding this value; null for the document's root.
  const JsonNode* parent = nullptr;

  bool isNumber() const { return type == JsonType::Int || type == JsonType::Float; }
  bool isObject() const { return type == JsonType::Object; }
  /// The member `name` of an object, or null (also for non-objects).
  const JsonNode* Find(std::string_view name) const;
  /// The path from the document's root: `objects[2].components[0].speed`; "$" for the root.
  std::string Path() const;
};

/// A syntax error: where parsing stopped and why.
struct JsonSyntaxError {
  uint32_t line = 0, column = 0;
  std::string path;
  std::string message;
};

/// Parses `text`. On a syntax error returns false and fills `error`; `out` is then unspecified.
/// Nesting deeper than 200 levels is refused as an error (it is never needed by content).
bool ParseJson(std::string_view text, JsonNode& out, JsonSyntaxError& error);

/// Appends `value` as a JSON string literal (quoted, escaped) to `out`.
void AppendJsonString(std::string& out, std::string_view value);
/// Writes a node as indented JSON text (short arrays of scalars stay on one line).
std::string WriteJson(const JsonNode& node, int indent = 2);

/// Builders for writing documents (dumps).
JsonNode JsonNull();
JsonNode JsonBool(bool v);
JsonNode JsonInt(int64_t v);
JsonNode JsonFloat(double v);
JsonNode JsonString(std::string v);
JsonNode JsonArray();
JsonNode JsonObject();
/// Appends a member to an object node (no parent links: written documents only).
void JsonSet(JsonNode& object, std::string key, JsonNode value);

}  // namespace dw

#pragma once
// A JSON document that remembers where every value was written, so that scene files, templates
// and other hand-written content can report problems as "file:line:column: json-path: message".
// Accepts `//` and `/* */` comments and trailing commas, since people write these files by hand.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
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

/// Deepest nesting of arrays and objects a document may have (content never needs more).
inline constexpr int kMaxJsonDepth = 200;
/// Most values (numbers, strings, arrays, objects, ...) in one document, so that a hostile file
/// is refused before its tree (and the objects a scene makes of it) takes 100 MB.
inline constexpr size_t kMaxJsonValues = 250'000;
/// Most items in one array or members in one object.
inline constexpr size_t kMaxJsonItems = 100'000;

/// Parses `text`. On a syntax error returns false and fills `error`; `out` is then unspecified.
/// A leading UTF-8 byte order mark is skipped. Refused as errors: nesting deeper than
/// kMaxJsonDepth, more than kMaxJsonValues values or kMaxJsonItems items in one array or object,
/// strings that are not UTF-8, and numbers outside a double's range.
bool ParseJson(std::string_view text, JsonNode& out, JsonSyntaxError& error);

/// One problem as "file:line:column: path: message", the form every content loader reports.
std::string FormatJsonProblem(std::string_view file, uint32_t line, uint32_t column, std::string_view path,
                              std::string_view message);

/// Whether a typed reader reports a member that is not written ("missing"); a required string
/// must also not be empty.
enum class JsonNeed : uint8_t { Optional, Required };

/// One content file read as JSON: its document, and typed readers that report every problem as
/// "file:line:column: path: message" into a list the caller owns (several files may share one).
/// A problem with an object member is placed at its key, one with an array item at the item.
/// `null` is a wrong type for every typed reader; loaders that allow it check it first.
class JsonFile {
 public:
  /// Parses `text`, named `name` in messages; a syntax error is reported and leaves ok() false.
  JsonFile(std::string name, std::string_view text, std::vector<std::string>& problems);
  // Neither copied nor moved: the nodes of root() point at their parents.
  JsonFile(const JsonFile&) = delete;
  JsonFile& operator=(const JsonFile&) = delete;

  /// False when the text did not parse.
  bool ok() const { return ok_; }
  /// The document (null after a syntax error).
  const JsonNode& root() const { return root_; }
  /// The file's name as messages give it.
  const std::string& name() const { return name_; }
  /// Where problems go; a file read from this one (a controller's clip file) can share it.
  std::vector<std::string>& problems() const { return problems_; }

  /// Reports `message` about `at`.
  void Error(const JsonNode& at, std::string_view message) const;
  /// Reports `message` about the member `key` that `object` lacks (placed at the object).
  void ErrorAt(const JsonNode& object, std::string_view key, std::string_view message) const;

  /// True for an object; otherwise reports "expected an object, found ...".
  bool IsObject(const JsonNode& at) const;
  /// True for an array; otherwise reports "expected an array, found ...".
  bool IsArray(const JsonNode& at) const;
  /// Reports each member of `object` whose key is not in `known` as "unknown field".
  void CheckKeys(const JsonNode& object, std::initializer_list<std::string_view> known) const;
  /// The member `key` of `object`, or null (reported as "missing" when required).
  const JsonNode* Member(const JsonNode& object, std::string_view key,
                         JsonNeed need = JsonNeed::Optional) const;

  // Typed readers of one value: true when `out` was set; a wrong type or a value outside the
  // target's range is reported and leaves `out` as it was.
  /// A string value.
  bool AsString(const JsonNode& v, std::string& out) const;
  /// true or false.
  bool AsBool(const JsonNode& v, bool& out) const;
  /// Any number (whole numbers too).
  bool AsNumber(const JsonNode& v, double& out) const;
  /// Any number that fits a float.
  bool AsNumber(const JsonNode& v, float& out) const;
  /// A whole number that fits T (fractions are refused).
  template <std::integral T>
  bool AsInteger(const JsonNode& v, T& out) const {
    int64_t value = 0;
    if (!AsInteger(v, value, Min<T>(), Max<T>())) return false;
    out = static_cast<T>(value);
    return true;
  }

  // Typed readers of the member `key` of `object`, as the As* readers: false when it is absent
  // (reported when required) or has a problem (reported).
  /// A string member; a required one must not be empty.
  bool ReadString(const JsonNode& object, std::string_view key, std::string& out,
                  JsonNeed need = JsonNeed::Optional) const;
  /// A member that is true or false.
  bool ReadBool(const JsonNode& object, std::string_view key, bool& out,
                JsonNeed need = JsonNeed::Optional) const;
  /// A number member.
  bool ReadNumber(const JsonNode& object, std::string_view key, double& out,
                  JsonNeed need = JsonNeed::Optional) const;
  /// A number member that fits a float.
  bool ReadNumber(const JsonNode& object, std::string_view key, float& out,
                  JsonNeed need = JsonNeed::Optional) const;
  /// A whole-number member that fits T.
  template <std::integral T>
  bool ReadInteger(const JsonNode& object, std::string_view key, T& out,
                   JsonNeed need = JsonNeed::Optional) const {
    const JsonNode* v = Member(object, key, need);
    return v && AsInteger(*v, out);
  }

 private:
  template <class T>
  static int64_t Min() {
    return static_cast<int64_t>(std::numeric_limits<T>::min());
  }
  template <class T>
  static int64_t Max() {
    // Whole numbers are held as int64_t, so that is the most an unsigned 64-bit field takes.
    if constexpr (sizeof(T) >= sizeof(int64_t)) return std::numeric_limits<int64_t>::max();
    else return static_cast<int64_t>(std::numeric_limits<T>::max());
  }
  bool AsInteger(const JsonNode& v, int64_t& out, int64_t lo, int64_t hi) const;

  std::string name_;
  JsonNode root_;
  bool ok_ = false;
  std::vector<std::string>& problems_;
};

/// Appends `value` as a JSON string literal (quoted, escaped) to `out`.
void AppendJsonString(std::string& out, std::string_view value);
/// Writes a node as indented JSON text (short arrays of scalars stay on one line).
std::string WriteJson(const JsonNode& node, int indent = 2);
/// Writes a node as JSON text on one line without spaces or a final newline, for records.
std::string WriteJsonLine(const JsonNode& node);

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

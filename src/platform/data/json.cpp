/*
 * Turns JSON text into a tree of JsonNode values, writes such trees back as text, and reads typed
 * fields from them with messages that name file, line, column and path. ParseJson runs one Parser
 * over the whole text, which stops at the first problem, and sets the parent links only once the
 * tree is complete; JsonNode::Path needs those links to describe where a node sits. JsonFile
 * builds on both: its constructor parses, and its readers then add one message per problem and
 * return false, so a caller can go on and gather several problems in one pass. Parser, Path and
 * ErrorAt share AppendStep, so syntax errors and field errors spell paths alike.
 */
#include "platform/data/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace dw {

// The names carry their article because they are put straight into messages such as "expected an
// object, found a string".
const char* JsonTypeName(JsonType type) {
  switch (type) {
    case JsonType::Null: return "null";
    case JsonType::Bool: return "a bool";
    case JsonType::Int: return "an integer";
    case JsonType::Float: return "a number";
    case JsonType::String: return "a string";
    case JsonType::Array: return "an array";
    case JsonType::Object: return "an object";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn when a new
  // type lacks a name.
  return "?";
}

// A linear search that returns the first match, or null when the key is absent or this node is not
// an object. A member written as null is still found, so a null pointer means absent, not JSON
// null. The pointer refers into `items` and dies when that vector reallocates.
const JsonNode* JsonNode::Find(std::string_view name) const {
  if (type != JsonType::Object) return nullptr;
  for (const JsonNode& m : items)
    if (m.key == name) return &m;
  return nullptr;
}

namespace {

// Decides whether a key can stand bare in a path. Letters, digits and underscores pass, but not a
// leading digit: "size2" is accepted, "2size" and the empty key are not.
bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return !(s[0] >= '0' && s[0] <= '9');
}

// Adds one step to a path. For the keys `a` and `b c` around array index 3, the path grows as a,
// a[3], a[3]["b c"]; quoting unusual keys keeps a dot inside a key from looking like a separator.
// `index` is ignored for objects and `key` for arrays.
void AppendStep(std::string& out, bool inObject, std::string_view key, size_t index) {
  if (inObject) {
    if (IsIdentifier(key)) {
      if (!out.empty()) out += '.';
      out += key;
    } else {
      out += '[';
      AppendJsonString(out, key);
      out += ']';
    }
  } else {
    out += fmt::format("[{}]", index);
  }
}

// Length of the well-formed UTF-8 sequence starting at `s[i]` (1 for ASCII), or 0 when it is not
// one (stray continuation bytes, overlong forms, surrogates, cut-off sequences).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // The lead byte fixes the length. 0xC0 and 0xC1 are left out because they could only begin
  // overlong forms, and 0xF5 upwards because they would pass U+10FFFF.
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  unsigned char second = byte(i + 1);
  // Some lead bytes narrow the range of the second byte: after 0xE0 and 0xF0 a low one means an
  // overlong form, after 0xED a high one means a surrogate, and after 0xF4 a high one lies beyond
  // U+10FFFF.
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second >= 0x90))
    return 0;
  return n;
}

// A byte as messages show it: printable ASCII in quotes, anything else by its code.
std::string ByteText(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7F) return fmt::format("'{}'", static_cast<char>(c));
  if (c >= 0x80) {
    size_t n = Utf8SequenceLength(s, i);
    if (n > 0) {
      // The mask keeps the payload bits of the lead byte, and later bytes add six bits each. For
      // C3 A9: 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 gives U+00E9.
      uint32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      return fmt::format("U+{:04X}", cp);
    }
  }
  return fmt::format("byte 0x{:02X}", static_cast<unsigned>(c));
}

class Parser {
 public:
  Parser(std::string_view text, JsonSyntaxError& error) : s_(text), error_(error) {}

  bool ParseDocument(JsonNode& out) {
    // The byte order mark is skipped without Advance, so the first visible character still counts
    // as column 1.
    if (s_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    SkipSpace();
    if (failed_) return false;
    if (AtEnd()) return Fail("the file is empty; expected a JSON value");
    if (!ParseValue(out, 0)) return false;
    SkipSpace();
    if (failed_) return false;
    if (!AtEnd()) return Fail("unexpected text after the end of the document");
    return true;
  }

 private:
  // One level of the path to the value being parsed. `key` is a view of the key stored in the
  // tree, valid because the vector holding that member does not grow until the step has been
  // popped.
  struct Step {
    bool inObject;
    std::string_view key;
    size_t index;
  };

  bool AtEnd() const { return pos_ >= s_.size(); }
  // Gives NUL at the end of the text, so comparisons need no bounds check. A NUL byte in the text
  // looks the same, which is why messages about a document ending ask AtEnd instead.
  char Peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  // Moves by one byte but counts columns in code points: UTF-8 continuation bytes leave the column
  // alone, so a two-byte letter takes one column. The caller must know that a byte is left.
  void Advance() {
    unsigned char c = static_cast<unsigned char>(s_[pos_++]);
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column_;
    }
  }

  // Records the first problem with the current position and path, and ignores later ones. It
  // always returns false, so callers can write `return Fail(...)`. Callers that want to point
  // elsewhere set line_ and column_ first; that is harmless because parsing stops here.
  bool Fail(std::string message) {
    if (failed_) return false;
    failed_ = true;
    error_.line = line_;
    error_.column = column_;
    error_.message = std::move(message);
    std::string path;
    for (const Step& st : path_) AppendStep(path, st.inObject, st.key, st.index);
    error_.path = path.empty() ? "$" : path;
    return false;
  }

  // Returns nothing, yet an unclosed block comment makes it fail, so callers check failed_ after
  // it.
  void SkipSpace() {
    while (!AtEnd()) {
      char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        // Kept so that an unclosed comment is reported where it opens rather than at the end of
        // the file.
        uint32_t l = line_, col = column_;
        Advance();
        Advance();
        while (!AtEnd() && !(Peek() == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) Advance();
        if (AtEnd()) {
          line_ = l;
          column_ = col;
          Fail("a /* comment */ is not closed");
          return;
        }
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  // Expects space to be skipped already and chooses by the first character. It leaves the node's
  // key fields alone, since ParseObject has filled them by then. The root has depth 0, and the
  // depth limit also bounds the recursion here and in LinkParents.
  bool ParseValue(JsonNode& out, int depth) {
    if (depth > kMaxJsonDepth)
      return Fail(fmt::format("values are nested too deeply (more than {} levels)", kMaxJsonDepth));
    // Counts values over the whole document, containers included, while kMaxJsonItems limits a
    // single container.
    if (++values_ > kMaxJsonValues)
      return Fail(fmt::format("the file holds more than {} values", kMaxJsonValues));
    out.line = line_;
    out.column = column_;
    char c = Peek();
    if (c == '{') return ParseObject(out, depth);
    if (c == '[') return ParseArray(out, depth);
    if (c == '"') {
      out.type = JsonType::String;
      return ParseString(out.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
    if (Word("true")) {
      out.type = JsonType::Bool;
      out.boolean = true;
      return true;
    }
    if (Word("false")) {
      out.type = JsonType::Bool;
      return true;
    }
    if (Word("null")) {
      out.type = JsonType::Null;
      return true;
    }
    if (AtEnd()) return Fail("the document ends where a value was expected");
    if (c == '\'') return Fail("strings are written in double quotes");
    return Fail(fmt::format("unexpected character {}; expected a value", ByteText(s_, pos_)));
  }

  // Takes `w` only as a whole word: "true," matches, but "trueish" does not and ends up as an
  // unexpected character. Nothing is consumed on a mismatch, so the next word can be tried from
  // the same place.
  bool Word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    size_t end = pos_ + w.size();
    if (end < s_.size()) {
      char n = s_[end];
      if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_')
        return false;
    }
    for (size_t i = 0; i < w.size(); ++i) Advance();
    return true;
  }

  // Loops over key, colon, value and separator. The closing brace is looked for at the top of the
  // loop as well, which is what allows both {} and a comma after the last member.
  bool ParseObject(JsonNode& out, int depth) {
    out.type = JsonType::Object;
    Advance();  // {
    std::unordered_set<std::string> keys;
    for (;;) {
      SkipSpace();
      if (failed_) return false;
      if (Peek() == '}') {
        Advance();
        return true;
      }
      if (Peek() != '"') {
        if (AtEnd()) return Fail("the document ends inside an object; expected '}'");
        return Fail("expected a key in double quotes or '}'");
      }
      // The key is read into a local node first, so a duplicate or a missing colon is found before
      // the member joins the tree.
      JsonNode member;
      member.keyLine = line_;
      member.keyColumn = column_;
      if (!ParseString(member.key)) return false;
      // Small objects are searched; large ones keep a set, so a big object is not quadratic.
      bool twice = false;
      if (out.items.size() < 16) {
        for (const JsonNode& m : out.items) twice = twice || m.key == member.key;
      } else {
        if (keys.empty())
          for (const JsonNode& m : out.items) keys.insert(m.key);
        twice = !keys.insert(member.key).second;
      }
      if (twice) {
        // Back to the start of the second key, because the position now stands after it.
        line_ = member.keyLine;
        column_ = member.keyColumn;
        return Fail(fmt::format("the key \"{}\" is written twice", member.key));
      }
      if (out.items.size() >= kMaxJsonItems)
        return Fail(fmt::format("an object holds more than {} members", kMaxJsonItems));
      SkipSpace();
      if (failed_) return false;
      if (Peek() != ':') return Fail(fmt::format("expected ':' after the key \"{}\"", member.key));
      Advance();
      SkipSpace();
      if (failed_) return false;
      out.items.push_back(std::move(member));
      JsonNode& slot = out.items.back();
      // Pushed only after the member has moved into `items`, so the view refers to the stored key
      // and not to the local one. On failure the step stays on path_, which no longer matters
      // because Fail has already built its text.
      path_.push_back({true, slot.key, 0});
      if (!ParseValue(slot, depth + 1)) return false;
      path_.pop_back();
      SkipSpace();
      if (failed_) return false;
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return true;
      }
      if (AtEnd()) return Fail("the document ends inside an object; expected '}'");
      return Fail("expected ',' or '}' after a value in an object");
    }
  }

  // Follows the same loop as ParseObject: [] and [1,] are accepted, while [,] fails in ParseValue
  // because a comma cannot start a value.
  bool ParseArray(JsonNode& out, int depth) {
    out.type = JsonType::Array;
    Advance();  // [
    for (;;) {
      SkipSpace();
      if (failed_) return false;
      if (Peek() == ']') {
        Advance();
        return true;
      }
      if (AtEnd()) return Fail("the document ends inside an array; expected ']'");
      if (out.items.size() >= kMaxJsonItems)
        return Fail(fmt::format("an array holds more than {} items", kMaxJsonItems));
      out.items.emplace_back();
      // The item is already in the vector, so its index is size() - 1; the first item gets step
      // [0].
      path_.push_back({false, {}, out.items.size() - 1});
      if (!ParseValue(out.items.back(), depth + 1)) return false;
      path_.pop_back();
      SkipSpace();
      if (failed_) return false;
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return true;
      }
      if (AtEnd()) return Fail("the document ends inside an array; expected ']'");
      return Fail("expected ',' or ']' after a value in an array");
    }
  }

  // Encodes one code point in one to four bytes, for example U+20AC as E2 82 AC. It does not check
  // for surrogates or values above U+10FFFF; ParseString rules both out before calling.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four digits, most significant first: "00e9" gives 0xE9. On failure the position
  // stays at the offending character.
  bool ReadHex4(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return Fail("the document ends inside a \\u escape");
      char c = Peek();
      uint32_t v;
      if (c >= '0' && c <= '9') v = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v = static_cast<uint32_t>(c - 'A' + 10);
      else return Fail("a \\u escape needs four hex digits");
      out = out * 16 + v;
      Advance();
    }
    return true;
  }

  // Starts on the opening quote and appends decoded text to `out`, for keys as well as values. On
  // failure `out` may hold the part read so far.
  bool ParseString(std::string& out) {
    uint32_t startLine = line_, startColumn = column_;
    Advance();  // "
    for (;;) {
      if (AtEnd()) {
        line_ = startLine;
        column_ = startColumn;
        return Fail("a string is not closed");
      }
      char c = Peek();
      if (c == '"') {
        Advance();
        return true;
      }
      // Raw control characters are refused, so a forgotten closing quote is reported on its own
      // line instead of swallowing the lines that follow.
      if (static_cast<unsigned char>(c) < 0x20) {
        if (c == '\n') return Fail("a string is not closed before the end of the line");
        return Fail(
            fmt::format("a control character ({}) inside a string must be escaped", ByteText(s_, pos_)));
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        size_t n = Utf8SequenceLength(s_, pos_);
        if (n == 0) return Fail(fmt::format("a string holds {}, which is not UTF-8", ByteText(s_, pos_)));
        out.append(s_.substr(pos_, n));
        for (size_t k = 0; k < n; ++k) Advance();
        continue;
      }
      if (c != '\\') {
        out += c;
        Advance();
        continue;
      }
      Advance();
      // A backslash as the last byte goes back to the top of the loop, which reports the string as
      // not closed.
      if (AtEnd()) continue;
      char e = Peek();
      Advance();
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!ReadHex4(cp)) return false;
          // Characters above U+FFFF are written as two escapes, a high surrogate and then a low
          // one. The second must follow at once, since half a pair has no UTF-8 form.
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t low;
            if (Peek() != '\\' || pos_ + 1 >= s_.size() || s_[pos_ + 1] != 'u')
              return Fail("a \\u surrogate pair is incomplete");
            Advance();
            Advance();
            if (!ReadHex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Fail("a \\u surrogate pair is invalid");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Fail("a \\u surrogate pair is invalid");
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail(fmt::format("unknown escape '\\{}' in a string", e));
      }
    }
  }

  // Checks the JSON number grammar by hand and leaves only the conversion to from_chars, which is
  // independent of the locale. Text directly after the number is left for the caller to refuse.
  bool ParseNumber(JsonNode& out) {
    size_t start = pos_;
    bool isFloat = false;
    if (Peek() == '-') Advance();
    if (!(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit");
    // Only a zero followed by another digit is refused, so 0, -0 and 0.5 pass while 01 does not.
    if (Peek() == '0' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9')
      return Fail("numbers are written without leading zeros");
    while (Peek() >= '0' && Peek() <= '9') Advance();
    if (Peek() == '.') {
      isFloat = true;
      Advance();
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit after the decimal point");
      while (Peek() >= '0' && Peek() <= '9') Advance();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      isFloat = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit in the exponent");
      while (Peek() >= '0' && Peek() <= '9') Advance();
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + pos_;
    // A whole number that does not fit in int64_t falls through and is read as a double:
    // 9223372036854775807 stays an Int, 9223372036854775808 becomes a Float. AsInteger relies on
    // this to report it as out of range.
    if (!isFloat) {
      int64_t v = 0;
      auto r = std::from_chars(b, e, v);
      if (r.ec == std::errc() && r.ptr == e) {
        out.type = JsonType::Int;
        out.integer = v;
        out.number = static_cast<double>(v);
        return true;
      }
    }
    double d = 0;
    auto r = std::from_chars(b, e, d);
    // A literal such as 1e999 is refused here, so a parsed Float is always finite.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) {
      // Pointed at where the number starts: that is where the writer has to look.
      line_ = out.line;
      column_ = out.column;
      return Fail("the number is out of range");
    }
    out.type = JsonType::Float;
    out.number = d;
    return true;
  }

  std::string_view s_;
  JsonSyntaxError& error_;
  size_t pos_ = 0;
  uint32_t line_ = 1, column_ = 1;
  bool failed_ = false;
  size_t values_ = 0;
  std::vector<Step> path_;
};

// Runs after parsing because a growing `items` vector moves its nodes, which would leave earlier
// parent pointers dangling. For the same reason, changing `items` in a linked tree can invalidate
// links.
void LinkParents(JsonNode& node) {
  for (JsonNode& child : node.items) {
    child.parent = &node;
    LinkParents(child);
  }
}

// Writes `n`; a negative `indent` writes everything on one line without spaces.
void Write(const JsonNode& n, int indent, int level, std::string& out) {
  bool compact = indent < 0;
  auto newline = [&](int lv) {
    if (compact) return;
    out += '\n';
    out.append(static_cast<size_t>(indent * lv), ' ');
  };
  switch (n.type) {
    case JsonType::Null: out += "null"; return;
    case JsonType::Bool: out += n.boolean ? "true" : "false"; return;
    case JsonType::Int: out += fmt::format("{}", n.integer); return;
    case JsonType::Float: {
      // A whole value such as 2.0 may be formatted as "2", which would be read back as an Int;
      // adding ".0" keeps the type across a write and a parse. Text with an exponent, like 1e+20,
      // already reads as a Float.
      std::string s = fmt::format("{}", n.number);
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      out += s;
      return;
    }
    case JsonType::String: AppendJsonString(out, n.text); return;
    case JsonType::Array: {
      if (n.items.empty()) {
        out += "[]";
        return;
      }
      // Up to eight plain values share a line, as in [1, 2, 3]. A longer array, or one holding an
      // array or object, gets one item per line.
      bool flat = n.items.size() <= 8;
      for (const JsonNode& i : n.items)
        if (i.type == JsonType::Array || i.type == JsonType::Object) flat = false;
      out += '[';
      for (size_t k = 0; k < n.items.size(); ++k) {
        if (k) out += flat && !compact ? ", " : ",";
        if (!flat) newline(level + 1);
        Write(n.items[k], indent, level + 1, out);
      }
      if (!flat) newline(level);
      out += ']';
      return;
    }
    case JsonType::Object: {
      if (n.items.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      for (size_t k = 0; k < n.items.size(); ++k) {
        if (k) out += ',';
        newline(level + 1);
        AppendJsonString(out, n.items[k].key);
        out += compact ? ":" : ": ";
        Write(n.items[k], indent, level + 1, out);
      }
      newline(level);
      out += '}';
      return;
    }
  }
}

}  // namespace

// Climbs to the root, then writes the steps in reverse order. The root itself adds no step and is
// shown as "$".
std::string JsonNode::Path() const {
  std::vector<const JsonNode*> chain;
  for (const JsonNode* n = this; n->parent; n = n->parent) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const JsonNode* n = *it;
    bool inObject = n->parent->type == JsonType::Object;
    // The index comes from the node's address within its parent's `items`, so this works only on a
    // node that lives in the tree; a copy with the same parent pointer would give a meaningless
    // number.
    size_t index = static_cast<size_t>(n - n->parent->items.data());
    AppendStep(out, inObject, n->key, index);
  }
  return out.empty() ? "$" : out;
}

// Clears `out` first. On failure `error` is filled and `out` may hold a partial tree without
// parent links, so callers should use it only when this returns true.
bool ParseJson(std::string_view text, JsonNode& out, JsonSyntaxError& error) {
  out = JsonNode{};
  Parser p(text, error);
  if (!p.ParseDocument(out)) return false;
  LinkParents(out);
  return true;
}

// Adds the value in quotes with the escapes JSON requires. It is used for written files and also
// for unusual keys in paths.
void AppendJsonString(std::string& out, std::string_view value) {
  out += '"';
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Written text is always UTF-8: a byte that starts no valid sequence becomes U+FFFD.
      size_t n = Utf8SequenceLength(value, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(value.substr(i, n));
        // The loop adds the last step itself, so n - 1 moves to the final byte of the sequence; an
        // invalid byte is replaced alone and reading resumes at the next one.
        i += n - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        else out += c;
    }
  }
  out += '"';
}

std::string WriteJson(const JsonNode& node, int indent) {
  std::string out;
  // A negative indent would select the one-line form in Write, so it is raised to 0 here: line
  // breaks stay, without leading spaces.
  Write(node, indent < 0 ? 0 : indent, 0, out);
  out += '\n';
  return out;
}

std::string WriteJsonLine(const JsonNode& node) {
  std::string out;
  Write(node, -1, 0, out);
  return out;
}

JsonNode JsonNull() { return JsonNode{}; }
JsonNode JsonBool(bool v) {
  JsonNode n;
  n.type = JsonType::Bool;
  n.boolean = v;
  return n;
}
JsonNode JsonInt(int64_t v) {
  JsonNode n;
  n.type = JsonType::Int;
  n.integer = v;
  // Both fields are set, as the parser does, so code that wants any number can read `number`
  // without looking at the type.
  n.number = static_cast<double>(v);
  return n;
}
JsonNode JsonFloat(double v) {
  JsonNode n;
  n.type = JsonType::Float;
  n.number = v;
  return n;
}
JsonNode JsonString(std::string v) {
  JsonNode n;
  n.type = JsonType::String;
  n.text = std::move(v);
  return n;
}
JsonNode JsonArray() {
  JsonNode n;
  n.type = JsonType::Array;
  return n;
}
JsonNode JsonObject() {
  JsonNode n;
  n.type = JsonType::Object;
  return n;
}
// Appends without looking for an existing key. Setting a key twice would write it twice, Find
// would see only the first, and ParseJson would refuse the written text, so set each key once.
void JsonSet(JsonNode& object, std::string key, JsonNode value) {
  value.key = std::move(key);
  object.items.push_back(std::move(value));
}

std::string FormatJsonProblem(std::string_view file, uint32_t line, uint32_t column, std::string_view path,
                              std::string_view message) {
  return fmt::format("{}:{}:{}: {}: {}", file, line, column, path, message);
}

JsonFile::JsonFile(std::string name, std::string_view text, std::vector<std::string>& problems)
    : name_(std::move(name)), problems_(problems) {
  JsonSyntaxError e;
  ok_ = ParseJson(text, root_, e);
  if (!ok_) {
    // Drops the partial tree, so later reads find an empty root instead of half a document.
    root_ = JsonNode{};
    problems_.push_back(FormatJsonProblem(name_, e.line, e.column, e.path, e.message));
  }
}

// A member is reported at its key, where a reader would look for it; an array item or the root has
// no key and is reported at its value.
void JsonFile::Error(const JsonNode& at, std::string_view message) const {
  bool member = at.parent && at.parent->type == JsonType::Object;
  problems_.push_back(FormatJsonProblem(name_, member ? at.keyLine : at.line,
                                        member ? at.keyColumn : at.column, at.Path(), message));
}

// For a key that may not exist, so there is no node to point at: the position is that of the
// object, while the path names the key, as in a.b for a missing b in a. A root object starts from
// an empty path, giving "b" and not "$.b".
void JsonFile::ErrorAt(const JsonNode& object, std::string_view key, std::string_view message) const {
  std::string path = object.parent ? object.Path() : std::string();
  AppendStep(path, true, key, 0);
  bool member = object.parent && object.parent->type == JsonType::Object;
  problems_.push_back(FormatJsonProblem(name_, member ? object.keyLine : object.line,
                                        member ? object.keyColumn : object.column, path, message));
}

bool JsonFile::IsObject(const JsonNode& at) const {
  if (at.type == JsonType::Object) return true;
  Error(at, fmt::format("expected an object, found {}", JsonTypeName(at.type)));
  return false;
}

bool JsonFile::IsArray(const JsonNode& at) const {
  if (at.type == JsonType::Array) return true;
  Error(at, fmt::format("expected an array, found {}", JsonTypeName(at.type)));
  return false;
}

void JsonFile::CheckKeys(const JsonNode& object, std::initializer_list<std::string_view> known) const {
  // A value of the wrong type is passed over silently; reporting that is left to IsObject.
  if (object.type != JsonType::Object) return;
  for (const JsonNode& m : object.items)
    if (std::find(known.begin(), known.end(), m.key) == known.end()) Error(m, "unknown field");
}

// Reports a missing member only when it is required and `object` really is an object, so one value
// of the wrong type does not produce a "missing" message for each key. Null is returned either
// way.
const JsonNode* JsonFile::Member(const JsonNode& object, std::string_view key, JsonNeed need) const {
  const JsonNode* v = object.Find(key);
  if (!v && need == JsonNeed::Required && object.type == JsonType::Object) ErrorAt(object, key, "missing");
  return v;
}

bool JsonFile::AsString(const JsonNode& v, std::string& out) const {
  if (v.type != JsonType::String) {
    Error(v, fmt::format("expected a string, found {}", JsonTypeName(v.type)));
    return false;
  }
  out = v.text;
  return true;
}

bool JsonFile::AsBool(const JsonNode& v, bool& out) const {
  if (v.type != JsonType::Bool) {
    Error(v, fmt::format("expected true or false, found {}", JsonTypeName(v.type)));
    return false;
  }
  out = v.boolean;
  return true;
}

bool JsonFile::AsNumber(const JsonNode& v, double& out) const {
  if (!v.isNumber()) {
    Error(v, fmt::format("expected a number, found {}", JsonTypeName(v.type)));
    return false;
  }
  out = v.number;
  return true;
}

// The range is checked before narrowing because converting a double beyond the float range is
// undefined. 1e39 is refused, while extra digits are simply rounded.
bool JsonFile::AsNumber(const JsonNode& v, float& out) const {
  double d = 0.0;
  if (!AsNumber(v, d)) return false;
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    Error(v, fmt::format("{} is out of range for a float", d));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// Both bounds are included. The type has to be Int, so 3.0 is refused even though its value is
// whole.
bool JsonFile::AsInteger(const JsonNode& v, int64_t& out, int64_t lo, int64_t hi) const {
  // Whole numbers beyond 64 bits are read as floats; they are still whole numbers out of range.
  bool huge = v.type == JsonType::Float && std::fabs(v.number) >= 9.2e18 && std::floor(v.number) == v.number;
  if (v.type != JsonType::Int && !huge) {
    Error(v, fmt::format("expected a whole number, found {}", JsonTypeName(v.type)));
    return false;
  }
  if (huge || v.integer < lo || v.integer > hi) {
    Error(v, fmt::format("{} is out of range ({}..{})",
                         huge ? fmt::format("{}", v.number) : fmt::format("{}", v.integer), lo, hi));
    return false;
  }
  out = v.integer;
  return true;
}

// Returns false both when the member is absent and when it is wrong, and leaves `out` alone in
// both cases, so a default set beforehand survives. The same holds for ReadBool and ReadNumber.
bool JsonFile::ReadString(const JsonNode& object, std::string_view key, std::string& out,
                          JsonNeed need) const {
  const JsonNode* v = Member(object, key, need);
  std::string text;
  if (!v || !AsString(*v, text)) return false;
  // An empty string counts as a problem only for a required field; an optional one may be empty
  // and is stored. Reading into `text` first keeps `out` unchanged when this check fails.
  if (need == JsonNeed::Required && text.empty()) {
    Error(*v, "must not be empty");
    return false;
  }
  out = std::move(text);
  return true;
}

bool JsonFile::ReadBool(const JsonNode& object, std::string_view key, bool& out, JsonNeed need) const {
  const JsonNode* v = Member(object, key, need);
  return v && AsBool(*v, out);
}

bool JsonFile::ReadNumber(const JsonNode& object, std::string_view key, double& out, JsonNeed need) const {
  const JsonNode* v = Member(object, key, need);
  return v && AsNumber(*v, out);
}

bool JsonFile::ReadNumber(const JsonNode& object, std::string_view key, float& out, JsonNeed need) const {
  const JsonNode* v = Member(object, key, need);
  return v && AsNumber(*v, out);
}

}  // namespace dw

/*
 * Reads the navigation settings from JSON and holds them to one table of ranges. Loading goes from
 * file to text to parsed tree, then the field reader fills a default-initialised struct and the
 * ranges are checked last. Problems are gathered rather than stopping at the first, except that a
 * syntax error ends the parse at once. `Problems` runs the same table over a struct already in
 * memory, where no file position exists.
 */
#include "platform/nav/navigation_settings.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/data/content_file.h"
#include "platform/data/field_io.h"
#include "platform/data/json.h"

namespace dw {
namespace {

struct Range {
  const char* name;
  float NavigationSettings::*field;
  float lo;
  float hi;
  bool openLo;  // lo itself is refused
};

// The names must match the keys in `NavigationSettings::Fields`: the parser looks them up in the
// JSON tree to place a range error. The defaults have to pass too, because a missing settings file
// yields them unchecked.
constexpr Range kRanges[] = {
    {"agentRadius", &NavigationSettings::agentRadius, 0.0f, 100.0f, true},
    {"agentHeight", &NavigationSettings::agentHeight, 0.0f, 100.0f, true},
    {"agentClimb", &NavigationSettings::agentClimb, 0.0f, 100.0f, false},
    {"agentSlope", &NavigationSettings::agentSlope, 0.0f, 89.0f, false},
    {"cellSize", &NavigationSettings::cellSize, 0.01f, 2.0f, false},
    {"cellHeight", &NavigationSettings::cellHeight, 0.01f, 1.0f, false},
    {"minRegionArea", &NavigationSettings::minRegionArea, 0.0f, 1e6f, false},
};

std::string RangeText(const Range& r) {
  if (r.openLo) return fmt::format("> {}", r.lo);
  return fmt::format("in {}..{}", r.lo, r.hi);
}

// The lower bound is open or closed per row: 0 is refused for agentRadius but accepted for
// agentClimb.
bool InRange(const Range& r, float v) {
  if (!(v <= r.hi)) return false;  // also refuses NaN
  return r.openLo ? v > r.lo : v >= r.lo;
}

class SettingsReadContext : public FieldReadContext {
 public:
  explicit SettingsReadContext(const std::string& file) : file_(file) {}
  SceneObject* FindObject(std::string_view, std::string& error) override {
    error = "navigation settings name no objects";
    return nullptr;
  }
  TemplateRef LoadTemplate(std::string_view, std::string& error) override {
    error = "navigation settings name no templates";
    return {};
  }
  void Error(const JsonNode& at, std::string message, bool atKey) override {
    problems.push_back(fmt::format("{}:{}:{}: {}: {}", file_, atKey ? at.keyLine : at.line,
                                   atKey ? at.keyColumn : at.column, at.Path(), message));
  }
  std::vector<std::string> problems;

 private:
  // Held by reference, so the file name must outlive the context.
  const std::string& file_;
};

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace

std::string NavigationSettings::Problems() const {
  std::vector<std::string> lines;
  for (const Range& r : kRanges) {
    float v = this->*r.field;
    if (!InRange(r, v)) lines.push_back(fmt::format("{} must be {}, found {}", r.name, RangeText(r), v));
  }
  return Join(lines);
}

Result<NavigationSettings> ParseNavigationSettings(const std::string& fileName, const std::string& text) {
  JsonNode root;
  JsonSyntaxError syntax;
  if (!ParseJson(text, root, syntax))
    return Error{fmt::format("{}:{}:{}: {}: {}", fileName, syntax.line, syntax.column,
                             syntax.path.empty() ? "$" : syntax.path, syntax.message)};
  SettingsReadContext ctx(fileName);
  NavigationSettings s;
  ReadField(FieldTypeOf<NavigationSettings>(), &s, root, ctx);
  // Ranges are judged only after a clean read, so a file with read errors reports just those.
  if (ctx.problems.empty()) {
    for (const Range& r : kRanges) {
      float v = s.*r.field;
      if (InRange(r, v)) continue;
      // Points at the offending value; the root node stands in when the key is not found.
      const JsonNode* at = root.Find(r.name);
      ctx.Error(at ? *at : root, fmt::format("{} must be {}, found {}", r.name, RangeText(r), v), false);
    }
  }
  if (!ctx.problems.empty()) return Error{Join(ctx.problems)};
  return s;
}

Result<NavigationSettings> LoadNavigationSettings(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return NavigationSettings{};
  auto text = ReadContentFile(path);
  // There is no position to name here, so 1:1 and `$` keep the message in the same shape as the
  // parser's.
  if (!text) return Error{fmt::format("{}:1:1: $: cannot read the file: {}", path, text.error())};
  return ParseNavigationSettings(path, *text);
}

}  // namespace dw

#include "platform/anim/controller_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/anim/anim_color_properties.h"
#include "platform/anim/internal/json_positions.h"

namespace dw {

namespace {

using nlohmann::json;
using anim::JsonPositions;

constexpr std::string_view kControllerSuffix = ".controller.json";

// A place in the document: its JSON pointer (for positions) and its dotted form (for messages).
struct Where {
  std::string pointer;
  std::string dotted;
  Where Key(std::string_view key) const {
    return {pointer + "/" + std::string(key), dotted.empty() ? std::string(key) : dotted + "." + std::string(key)};
  }
  Where Index(size_t i) const {
    return {pointer + "/" + std::to_string(i), fmt::format("{}[{}]", dotted, i)};
  }
};

struct Document {
  std::string file;
  std::string_view text;
  json root;
  std::unique_ptr<JsonPositions> positions;
  std::vector<std::string>* errors = nullptr;

  void Error(const Where& at, std::string_view message) const {
    anim::TextPosition p = positions->Find(at.pointer);
    errors->push_back(fmt::format("{}:{}:{}: {}: {}", file, p.line, p.column,
                                  at.dotted.empty() ? "(file)" : at.dotted, message));
  }
};

// Parses `text`; on a syntax error adds its message and returns false.
bool ParseText(Document& doc, std::string_view fileName, std::string_view text,
               std::vector<std::string>& errors) {
  doc.file = std::string(fileName);
  doc.text = text;
  doc.errors = &errors;
  try {
    doc.root = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    anim::TextPosition p = anim::PositionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // The library's text starts with its own id and position; keep what follows.
    size_t colon = what.find(": ", what.find("parse error"));
    errors.push_back(fmt::format("{}:{}:{}: (file): {}", fileName, p.line, p.column,
                                 colon == std::string::npos ? what : what.substr(colon + 2)));
    return false;
  }
  doc.positions = std::make_unique<JsonPositions>(text);
  return true;
}

const char* KindName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

// Reports members of `obj` that are not among `known` (typos would otherwise be ignored).
void CheckKeys(const Document& doc, const json& obj, const Where& at,
               std::initializer_list<std::string_view> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      doc.Error(at.Key(it.key()), "unknown field");
  }
}

bool IsObject(const Document& doc, const json& v, const Where& at) {
  if (v.is_object()) return true;
  doc.Error(at, fmt::format("expected an object, found {}", KindName(v)));
  return false;
}

bool ReadString(const Document& doc, const json& obj, const Where& at, const char* key,
                std::string& out, bool required) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) doc.Error(at.Key(key), "missing");
    return false;
  }
  if (!it->is_string()) {
    doc.Error(at.Key(key), fmt::format("expected a string, found {}", KindName(*it)));
    return false;
  }
  out = it->get<std::string>();
  if (required && out.empty()) {
    doc.Error(at.Key(key), "must not be empty");
    return false;
  }
  return true;
}

bool ReadFloat(const Document& doc, const json& obj, const Where& at, const char* key, float& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (!it->is_number()) {
    doc.Error(at.Key(key), fmt::format("expected a number, found {}", KindName(*it)));
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadBool(const Document& doc, const json& obj, const Where& at, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (!it->is_boolean()) {
    doc.Error(at.Key(key), fmt::format("expected true or false, found {}", KindName(*it)));
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Clips -------------------------------------------------------------------------------------

bool ReadKeyValue(const Document& doc, const json& v, const Where& at, AnimTrackProperty property,
                  Vec4& out) {
  if (property == AnimTrackProperty::Active) {
    if (!v.is_boolean()) {
      doc.Error(at, fmt::format("expected true or false, found {}", KindName(v)));
      return false;
    }
    out = Vec4(v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
    return true;
  }
  bool color = property == AnimTrackProperty::Color;
  size_t n = v.is_array() ? v.size() : 0;
  bool sizeOk = color ? (n == 3 || n == 4) : n == 3;
  bool numbers = v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  if (!sizeOk || !numbers) {
    doc.Error(at, color ? "expected [r, g, b] or [r, g, b, a]" : "expected [x, y, z]");
    return false;
  }
  out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), n == 4 ? v[3].get<float>() : 1.0f);
  return true;
}

bool ReadProperty(const Document& doc, const std::string& text, const Where& at, AnimTrack& track) {
  static const std::pair<std::string_view, AnimTrackProperty> kBuiltIn[] = {
      {"position", AnimTrackProperty::Position},
      {"rotation", AnimTrackProperty::Rotation},
      {"scale", AnimTrackProperty::Scale},
      {"active", AnimTrackProperty::Active},
  };
  for (const auto& [name, property] : kBuiltIn) {
    if (text == name) {
      track.property = property;
      return true;
    }
  }
  if (const AnimColorProperty* c = AnimColorProperties::Find(text)) {
    track.property = AnimTrackProperty::Color;
    track.color = c;
    return true;
  }
  doc.Error(at, fmt::format("unknown property \"{}\" (position, rotation, scale, active, or a "
                            "registered colour such as \"Component.color\")", text));
  return false;
}

void ReadTrack(const Document& doc, const json& v, const Where& at, AnimClip& clip) {
  if (!IsObject(doc, v, at)) return;
  CheckKeys(doc, v, at, {"path", "property", "interpolation", "keys"});
  AnimTrack track;
  bool ok = true;
  auto path = v.find("path");
  if (path != v.end() && !path->is_string()) {
    doc.Error(at.Key("path"), fmt::format("expected a string, found {}", KindName(*path)));
    ok = false;
  } else if (path != v.end()) {
    track.path = path->get<std::string>();
    if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/')) {
      doc.Error(at.Key("path"), "a path names children like \"Arm/Hand\", without leading or trailing '/'");
      ok = false;
    }
  }
  std::string property;
  if (!ReadString(doc, v, at, "property", property, true) ||
      !ReadProperty(doc, property, at.Key("property"), track))
    ok = false;
  std::string interpolation;
  if (ReadString(doc, v, at, "interpolation", interpolation, false)) {
    if (interpolation == "linear") {
      track.interpolation = AnimInterpolation::Linear;
    } else if (interpolation == "stepped") {
      track.interpolation = AnimInterpolation::Stepped;
    } else {
      doc.Error(at.Key("interpolation"), fmt::format("expected \"linear\" or \"stepped\", found \"{}\"", interpolation));
      ok = false;
    }
  }
  if (track.property == AnimTrackProperty::Active) track.interpolation = AnimInterpolation::Stepped;
  auto keys = v.find("keys");
  Where keysAt = at.Key("keys");
  if (keys == v.end() || !keys->is_array() || keys->empty()) {
    doc.Error(keysAt, "expected an array of at least one key");
    return;
  }
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    Where kAt = keysAt.Index(i);
    if (!IsObject(doc, k, kAt)) {
      ok = false;
      continue;
    }
    CheckKeys(doc, k, kAt, {"time", "value"});
    AnimKey key;
    if (!ReadFloat(doc, k, kAt, "time", key.time)) {
      if (!k.contains("time")) doc.Error(kAt.Key("time"), "missing");
      ok = false;
      continue;
    }
    if (key.time < 0.0f) {
      doc.Error(kAt.Key("time"), "must be 0 or more");
      ok = false;
    } else if (!track.keys.empty() && key.time < track.keys.back().time) {
      doc.Error(kAt.Key("time"), "keys must be in time order");
      ok = false;
    }
    if (!k.contains("value")) {
      doc.Error(kAt.Key("value"), "missing");
      ok = false;
      continue;
    }
    if (ok && !ReadKeyValue(doc, k["value"], kAt.Key("value"), track.property, key.value)) ok = false;
    track.keys.push_back(key);
  }
  if (ok) clip.tracks.push_back(std::move(track));
}

void ReadEvent(const Document& doc, const json& v, const Where& at, AnimClip& clip) {
  if (!IsObject(doc, v, at)) return;
  CheckKeys(doc, v, at, {"time", "operation", "argument"});
  AnimEvent e;
  bool ok = true;
  if (!ReadFloat(doc, v, at, "time", e.time)) {
    if (!v.contains("time")) doc.Error(at.Key("time"), "missing");
    ok = false;
  } else if (e.time < 0.0f) {
    doc.Error(at.Key("time"), "must be 0 or more");
    ok = false;
  }
  if (!ReadString(doc, v, at, "operation", e.operation, true)) ok = false;
  auto arg = v.find("argument");
  if (arg != v.end()) {
    switch (arg->type()) {
      case json::value_t::null: break;
      case json::value_t::boolean: e.argument = arg->get<bool>(); break;
      case json::value_t::number_integer:
      case json::value_t::number_unsigned: e.argument = arg->get<int>(); break;
      case json::value_t::number_float: e.argument = arg->get<float>(); break;
      case json::value_t::string: e.argument = arg->get<std::string>(); break;
      default:
        doc.Error(at.Key("argument"), fmt::format("expected a bool, number or string, found {}", KindName(*arg)));
        ok = false;
    }
  }
  if (ok) clip.events.push_back(std::move(e));
}

std::shared_ptr<AnimClip> ReadClip(const Document& doc, const json& v, const Where& at, std::string name) {
  auto clip = std::make_shared<AnimClip>();
  clip->name = std::move(name);
  if (!IsObject(doc, v, at)) return clip;
  CheckKeys(doc, v, at, {"length", "tracks", "events"});
  if (auto tracks = v.find("tracks"); tracks != v.end()) {
    if (!tracks->is_array()) {
      doc.Error(at.Key("tracks"), fmt::format("expected an array, found {}", KindName(*tracks)));
    } else {
      for (size_t i = 0; i < tracks->size(); ++i) ReadTrack(doc, (*tracks)[i], at.Key("tracks").Index(i), *clip);
    }
  }
  float latest = 0.0f;
  if (auto events = v.find("events"); events != v.end()) {
    if (!events->is_array()) {
      doc.Error(at.Key("events"), fmt::format("expected an array, found {}", KindName(*events)));
    } else {
      for (size_t i = 0; i < events->size(); ++i) {
        size_t before = clip->events.size();
        ReadEvent(doc, (*events)[i], at.Key("events").Index(i), *clip);
        if (clip->events.size() > before) latest = std::max(latest, clip->events.back().time);
      }
    }
  }
  for (const AnimTrack& t : clip->tracks) latest = std::max(latest, t.keys.back().time);
  clip->length = latest;
  if (ReadFloat(doc, v, at, "length", clip->length)) {
    if (clip->length < 0.0f) {
      doc.Error(at.Key("length"), "must be 0 or more");
    } else if (clip->length < latest) {
      doc.Error(at.Key("length"), fmt::format("{} s is shorter than the last key or event ({} s)", clip->length, latest));
    }
  }
  // Two tracks on one property would fight; say so instead of letting the last one win.
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const AnimTrack& a = clip->tracks[i];
      const AnimTrack& b = clip->tracks[j];
      if (a.path == b.path && a.property == b.property && a.color == b.color)
        doc.Error(at.Key("tracks").Index(i),
                  fmt::format("track {} already drives this property of {}", j,
                              a.path.empty() ? std::string("the animator's object") : "\"" + a.path + "\""));
    }
  }
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  return clip;
}

// Controllers -------------------------------------------------------------------------------

bool SafeRelativePath(std::string_view text) {
  std::filesystem::path p(text);
  if (text.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

void ReadParameters(const Document& doc, const json& v, const Where& at, AnimatorController& c) {
  if (!v.is_array()) {
    doc.Error(at, fmt::format("expected an array, found {}", KindName(v)));
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    Where pAt = at.Index(i);
    const json& p = v[i];
    if (!IsObject(doc, p, pAt)) continue;
    CheckKeys(doc, p, pAt, {"name", "type", "default"});
    AnimParameter param;
    std::string type;
    bool ok = ReadString(doc, p, pAt, "name", param.name, true);
    if (ok && c.FindParameter(param.name) >= 0) {
      doc.Error(pAt.Key("name"), fmt::format("a parameter called \"{}\" already exists", param.name));
      ok = false;
    }
    if (ReadString(doc, p, pAt, "type", type, true)) {
      if (type == "bool") param.type = AnimParameterType::Bool;
      else if (type == "int") param.type = AnimParameterType::Int;
      else if (type == "float") param.type = AnimParameterType::Float;
      else if (type == "trigger") param.type = AnimParameterType::Trigger;
      else {
        doc.Error(pAt.Key("type"), fmt::format("expected bool, int, float or trigger, found \"{}\"", type));
        ok = false;
      }
    } else {
      ok = false;
    }
    if (auto d = p.find("default"); ok && d != p.end()) {
      bool boolean = param.type == AnimParameterType::Bool || param.type == AnimParameterType::Trigger;
      if (boolean && d->is_boolean()) {
        param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
      } else if (param.type == AnimParameterType::Int && d->is_number_integer()) {
        param.defaultValue = static_cast<float>(d->get<int>());
      } else if (param.type == AnimParameterType::Float && d->is_number()) {
        param.defaultValue = d->get<float>();
      } else {
        doc.Error(pAt.Key("default"), fmt::format("{} does not fit a {} parameter", KindName(*d), type));
        ok = false;
      }
    }
    if (ok) c.parameters.push_back(std::move(param));
  }
}

void ReadCondition(const Document& doc, const json& v, const Where& at, const AnimatorController& c,
                   AnimTransition& t, bool& ok) {
  if (!IsObject(doc, v, at)) {
    ok = false;
    return;
  }
  CheckKeys(doc, v, at, {"parameter", "equals", "notEquals", "greater", "less"});
  std::string name;
  if (!ReadString(doc, v, at, "parameter", name, true)) {
    ok = false;
    return;
  }
  AnimCondition cond;
  cond.parameter = c.FindParameter(name);
  if (cond.parameter < 0) {
    doc.Error(at.Key("parameter"), fmt::format("no parameter called \"{}\"", name));
    ok = false;
    return;
  }
  const AnimParameter& param = c.parameters[cond.parameter];
  const char* op = nullptr;
  int ops = 0;
  for (const char* k : {"equals", "notEquals", "greater", "less"}) {
    if (v.contains(k)) {
      op = k;
      ++ops;
    }
  }
  if (ops > 1) {
    doc.Error(at, "give one comparison (equals, notEquals, greater or less)");
    ok = false;
    return;
  }
  std::string_view opName = op ? op : "";
  const json* value = op ? &v[op] : nullptr;
  auto bad = [&](std::string_view why) {
    doc.Error(op ? at.Key(opName) : at, why);
    ok = false;
  };
  switch (param.type) {
    case AnimParameterType::Trigger:
      if (op) return bad(fmt::format("\"{}\" is a trigger: it takes no comparison", name));
      cond.mode = AnimConditionMode::IsSet;
      break;
    case AnimParameterType::Bool:
      if (!op) {
        cond.mode = AnimConditionMode::IsTrue;
      } else if (opName == "equals" && value->is_boolean()) {
        cond.mode = value->get<bool>() ? AnimConditionMode::IsTrue : AnimConditionMode::IsFalse;
      } else {
        return bad(fmt::format("\"{}\" is a bool: compare it with \"equals\": true or false", name));
      }
      break;
    case AnimParameterType::Int:
      if (!op || !value->is_number_integer())
        return bad(fmt::format("\"{}\" is an int: compare it with equals, notEquals, greater or less and a whole number", name));
      cond.mode = opName == "equals"      ? AnimConditionMode::Equals
                  : opName == "notEquals" ? AnimConditionMode::NotEquals
                  : opName == "greater"   ? AnimConditionMode::Greater
                                          : AnimConditionMode::Less;
      cond.threshold = static_cast<float>(value->get<int>());
      break;
    case AnimParameterType::Float:
      if (!op || (opName != "greater" && opName != "less") || !value->is_number())
        return bad(fmt::format("\"{}\" is a float: compare it with greater or less and a number", name));
      cond.mode = opName == "greater" ? AnimConditionMode::Greater : AnimConditionMode::Less;
      cond.threshold = value->get<float>();
      break;
  }
  t.conditions.push_back(cond);
}

void ReadTransition(const Document& doc, const json& v, const Where& at, AnimatorController& c) {
  if (!IsObject(doc, v, at)) return;
  CheckKeys(doc, v, at, {"from", "to", "conditions", "duration", "exitTime"});
  AnimTransition t;
  bool ok = true;
  std::string from, to;
  if (ReadString(doc, v, at, "from", from, true)) {
    t.from = from == "*" ? AnimTransition::kAnyState : c.FindState(from);
    if (from != "*" && t.from < 0) {
      doc.Error(at.Key("from"), fmt::format("no state called \"{}\"", from));
      ok = false;
    }
  } else {
    ok = false;
  }
  if (ReadString(doc, v, at, "to", to, true)) {
    t.to = c.FindState(to);
    if (t.to < 0) {
      doc.Error(at.Key("to"), fmt::format("no state called \"{}\"", to));
      ok = false;
    }
  } else {
    ok = false;
  }
  if (ReadFloat(doc, v, at, "duration", t.duration) && t.duration < 0.0f) {
    doc.Error(at.Key("duration"), "must be 0 or more");
    ok = false;
  }
  if (ReadFloat(doc, v, at, "exitTime", t.exitTime)) {
    t.hasExitTime = true;
    if (t.exitTime < 0.0f) {
      doc.Error(at.Key("exitTime"), "must be 0 or more");
      ok = false;
    }
  }
  if (auto conds = v.find("conditions"); conds != v.end()) {
    if (!conds->is_array()) {
      doc.Error(at.Key("conditions"), fmt::format("expected an array, found {}", KindName(*conds)));
      ok = false;
    } else {
      for (size_t i = 0; i < conds->size(); ++i)
        ReadCondition(doc, (*conds)[i], at.Key("conditions").Index(i), c, t, ok);
    }
  }
  if (ok && t.conditions.empty() && !t.hasExitTime) {
    doc.Error(at, "a transition needs conditions or an exitTime, or it would fire at once, every time");
    ok = false;
  }
  if (ok) c.transitions.push_back(std::move(t));
}

// Reads the named clips of a controller: inline objects, or clip files beside the controller.
std::map<std::string, std::shared_ptr<const AnimClip>> ReadClipTable(
    const Document& doc, const json& v, const Where& at, const std::filesystem::path& folder) {
  std::map<std::string, std::shared_ptr<const AnimClip>> table;
  if (!IsObject(doc, v, at)) return table;
  for (auto it = v.begin(); it != v.end(); ++it) {
    Where cAt = at.Key(it.key());
    if (it->is_object()) {
      table[it.key()] = ReadClip(doc, *it, cAt, it.key());
      continue;
    }
    if (!it->is_string()) {
      doc.Error(cAt, fmt::format("expected a clip object or a clip file name, found {}", KindName(*it)));
      continue;
    }
    std::string relative = it->get<std::string>();
    if (!SafeRelativePath(relative)) {
      doc.Error(cAt, fmt::format("\"{}\": clip files are named relative to the controller's folder, "
                                 "without \"..\"", relative));
      continue;
    }
    std::filesystem::path file = folder / relative;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      doc.Error(cAt, fmt::format("cannot read clip file {}", file.string()));
      continue;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    Document clipDoc;
    if (!ParseText(clipDoc, file.string(), text, *doc.errors)) continue;
    table[it.key()] = ReadClip(clipDoc, clipDoc.root, Where{}, it.key());
  }
  return table;
}

void ReadStates(const Document& doc, const json& v, const Where& at, AnimatorController& c,
                const std::map<std::string, std::shared_ptr<const AnimClip>>& clips) {
  if (!v.is_array() || v.empty()) {
    doc.Error(at, "expected an array of at least one state");
    return;
  }
  static const auto kEmptyClip = std::make_shared<const AnimClip>();
  for (size_t i = 0; i < v.size(); ++i) {
    Where sAt = at.Index(i);
    const json& s = v[i];
    if (!IsObject(doc, s, sAt)) continue;
    CheckKeys(doc, s, sAt, {"name", "clip", "speed", "loop"});
    AnimState state;
    bool named = ReadString(doc, s, sAt, "name", state.name, true);
    if (named && state.name == "*") {
      doc.Error(sAt.Key("name"), "\"*\" stands for any state in transitions; choose another name");
    } else if (named && c.FindState(state.name) >= 0) {
      doc.Error(sAt.Key("name"), fmt::format("a state called \"{}\" already exists", state.name));
    }
    state.clip = kEmptyClip;
    if (auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
      if (clip->is_object()) {
        state.clip = ReadClip(doc, *clip, sAt.Key("clip"), state.name);
      } else if (clip->is_string()) {
        auto found = clips.find(clip->get<std::string>());
        if (found == clips.end()) {
          doc.Error(sAt.Key("clip"), fmt::format("no clip called \"{}\" in \"clips\"", clip->get<std::string>()));
        } else {
          state.clip = found->second;
        }
      } else {
        doc.Error(sAt.Key("clip"), fmt::format("expected a clip object or the name of one in \"clips\", found {}", KindName(*clip)));
      }
    }
    if (ReadFloat(doc, s, sAt, "speed", state.speed) && state.speed < 0.0f) {
      doc.Error(sAt.Key("speed"), "must be 0 or more");
    }
    ReadBool(doc, s, sAt, "loop", state.loop);
    // A failed state still takes its place so that later messages name the right states.
    c.states.push_back(std::move(state));
  }
}

// Gives every distinct (target, property) that some clip drives a slot, and counts events.
void BuildSlots(AnimatorController& c) {
  for (AnimState& s : c.states) {
    s.firstEvent = c.eventCount;
    c.eventCount += static_cast<int>(s.clip->events.size());
    for (const AnimTrack& t : s.clip->tracks) {
      int slot = -1;
      for (size_t i = 0; i < c.slots.size(); ++i) {
        const AnimSlot& existing = c.slots[i];
        if (existing.path == t.path && existing.property == t.property && existing.color == t.color) {
          slot = static_cast<int>(i);
          break;
        }
      }
      if (slot < 0) {
        slot = static_cast<int>(c.slots.size());
        c.slots.push_back({t.path, t.property, t.color});
      }
      s.trackSlots.push_back(slot);
    }
  }
  c.stateTransitions.assign(c.states.size(), {});
  for (size_t i = 0; i < c.transitions.size(); ++i) {
    const AnimTransition& t = c.transitions[i];
    if (t.from == AnimTransition::kAnyState)
      c.anyStateTransitions.push_back(static_cast<int>(i));
    else
      c.stateTransitions[t.from].push_back(static_cast<int>(i));
  }
}

Error JoinErrors(const std::vector<std::string>& errors) {
  std::string message;
  for (const std::string& e : errors) {
    if (!message.empty()) message += '\n';
    message += e;
  }
  return Error{message};
}

}  // namespace

Result<std::shared_ptr<AnimatorController>> ParseAnimatorController(
    std::string_view text, std::string_view fileName, std::string name,
    const std::filesystem::path& folder) {
  std::vector<std::string> errors;
  Document doc;
  if (!ParseText(doc, fileName, text, errors)) return JoinErrors(errors);
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  const json& root = doc.root;
  Where top;
  if (!IsObject(doc, root, top)) return JoinErrors(errors);
  CheckKeys(doc, root, top, {"parameters", "defaultState", "clips", "states", "transitions"});
  if (auto p = root.find("parameters"); p != root.end()) ReadParameters(doc, *p, top.Key("parameters"), *c);
  std::map<std::string, std::shared_ptr<const AnimClip>> clips;
  if (auto cl = root.find("clips"); cl != root.end()) clips = ReadClipTable(doc, *cl, top.Key("clips"), folder);
  if (auto s = root.find("states"); s != root.end())
    ReadStates(doc, *s, top.Key("states"), *c, clips);
  else
    doc.Error(top.Key("states"), "missing");
  std::string defaultState;
  if (ReadString(doc, root, top, "defaultState", defaultState, false)) {
    c->defaultState = c->FindState(defaultState);
    if (c->defaultState < 0) {
      doc.Error(top.Key("defaultState"), fmt::format("no state called \"{}\"", defaultState));
      c->defaultState = 0;
    }
  }
  if (auto t = root.find("transitions"); t != root.end()) {
    if (!t->is_array()) {
      doc.Error(top.Key("transitions"), fmt::format("expected an array, found {}", KindName(*t)));
    } else {
      for (size_t i = 0; i < t->size(); ++i) ReadTransition(doc, (*t)[i], top.Key("transitions").Index(i), *c);
    }
  }
  if (!errors.empty()) return JoinErrors(errors);
  BuildSlots(*c);
  return c;
}

Result<std::shared_ptr<AnimatorController>> LoadAnimatorController(const std::filesystem::path& file,
                                                                   std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{fmt::format("{}: cannot read the controller file", file.string())};
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (name.empty()) {
    name = file.filename().string();
    if (name.size() > kControllerSuffix.size() && name.ends_with(kControllerSuffix))
      name.resize(name.size() - kControllerSuffix.size());
  }
  return ParseAnimatorController(text, file.string(), std::move(name), file.parent_path());
}

Result<std::shared_ptr<AnimClip>> ParseAnimClip(std::string_view text, std::string_view fileName,
                                                std::string name) {
  std::vector<std::string> errors;
  Document doc;
  if (!ParseText(doc, fileName, text, errors)) return JoinErrors(errors);
  auto clip = ReadClip(doc, doc.root, Where{}, std::move(name));
  if (!errors.empty()) return JoinErrors(errors);
  return clip;
}

}  // namespace dw

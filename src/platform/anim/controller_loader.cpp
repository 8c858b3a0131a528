/*
 * Parses a controller file into an AnimatorController in which names have become indices. The
 * order of the steps matters: parameters and clips come before the states and transitions that
 * name them, and states before the default state and the transitions. The readers add problems to
 * one shared list and carry on, so a run reports as many as it can. Only when that list is empty
 * does BuildSlots derive the lookup tables, since it relies on valid indices and clips.
 * LoadAnimatorController wraps this with reading the file and choosing a name.
 */
#include "platform/anim/controller_loader.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/anim/clip_loader.h"
#include "platform/data/content_file.h"
#include "platform/data/json.h"

namespace dw {

namespace {

constexpr std::string_view kControllerSuffix = ".controller.json";
// Faster than this is never meant; it keeps a state from passing thousands of loops a frame.
constexpr float kMaxStateSpeed = 100.0f;

// Refuses empty, rooted and absolute paths and those with a ".." component: "clips/run.json"
// passes, "a/../b.json" does not. The root-name test matters on Windows, where "C:run.json" is not
// absolute yet names a drive.
bool SafeRelativePath(std::string_view text) {
  std::filesystem::path p(text);
  if (text.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// Appends the parameters that read without a problem. One that failed is left out, so conditions
// naming it are reported too.
void ReadParameters(const JsonFile& f, const JsonNode& v, AnimatorController& c) {
  if (!f.IsArray(v)) return;
  for (const JsonNode& p : v.items) {
    if (!f.IsObject(p)) continue;
    f.CheckKeys(p, {"name", "type", "default"});
    AnimParameter param;
    std::string type;
    bool ok = f.ReadString(p, "name", param.name, JsonNeed::Required);
    // Lookups go by name and return the first match, so a second parameter of the same name could
    // never be reached.
    if (ok && c.FindParameter(param.name) >= 0) {
      f.Error(*p.Find("name"), fmt::format("a parameter called \"{}\" already exists", param.name));
      ok = false;
    }
    if (f.ReadString(p, "type", type, JsonNeed::Required)) {
      if (type == "bool") param.type = AnimParameterType::Bool;
      else if (type == "int") param.type = AnimParameterType::Int;
      else if (type == "float") param.type = AnimParameterType::Float;
      else if (type == "trigger") param.type = AnimParameterType::Trigger;
      else {
        f.Error(*p.Find("type"), fmt::format("expected bool, int, float or trigger, found \"{}\"", type));
        ok = false;
      }
    } else {
      ok = false;
    }
    // The default is checked only once name and type are good, because its accepted form depends
    // on the type: true becomes 1 for a bool or trigger, an int parameter needs an Int node, and a
    // float takes any number.
    if (const JsonNode* d = p.Find("default"); ok && d) {
      bool boolean = param.type == AnimParameterType::Bool || param.type == AnimParameterType::Trigger;
      if (boolean && d->type == JsonType::Bool) {
        param.defaultValue = d->boolean ? 1.0f : 0.0f;
      } else if (param.type == AnimParameterType::Int && d->type == JsonType::Int) {
        int whole = 0;
        ok = f.AsInteger(*d, whole);
        param.defaultValue = static_cast<float>(whole);
      } else if (param.type == AnimParameterType::Float && d->isNumber()) {
        ok = f.AsNumber(*d, param.defaultValue);
      } else {
        f.Error(*d, fmt::format("{} does not fit a {} parameter", JsonTypeName(d->type), type));
        ok = false;
      }
    }
    if (ok) c.parameters.push_back(std::move(param));
  }
}

// Resolves one condition and appends it to t. ok is cleared on failure and otherwise left alone,
// so one bad condition condemns the transition while its others are still read and checked.
void ReadCondition(const JsonFile& f, const JsonNode& v, const AnimatorController& c, AnimTransition& t,
                   bool& ok) {
  if (!f.IsObject(v)) {
    ok = false;
    return;
  }
  f.CheckKeys(v, {"parameter", "equals", "notEquals", "greater", "less"});
  std::string name;
  if (!f.ReadString(v, "parameter", name, JsonNeed::Required)) {
    ok = false;
    return;
  }
  AnimCondition cond;
  cond.parameter = c.FindParameter(name);
  if (cond.parameter < 0) {
    f.Error(*v.Find("parameter"), fmt::format("no parameter called \"{}\"", name));
    ok = false;
    return;
  }
  const AnimParameter& param = c.parameters[cond.parameter];
  const JsonNode* value = nullptr;
  int ops = 0;
  // Finds which comparison is present; value keeps the last one found, which is the sole one once
  // ops > 1 has been refused.
  for (const char* k : {"equals", "notEquals", "greater", "less"}) {
    if (const JsonNode* m = v.Find(k)) {
      value = m;
      ++ops;
    }
  }
  if (ops > 1) {
    f.Error(v, "give one comparison (equals, notEquals, greater or less)");
    ok = false;
    return;
  }
  std::string_view opName = value ? std::string_view(value->key) : std::string_view();
  auto bad = [&](std::string_view why) {
    f.Error(value ? *value : v, why);
    ok = false;
  };
  switch (param.type) {
    case AnimParameterType::Trigger:
      if (value) return bad(fmt::format("\"{}\" is a trigger: it takes no comparison", name));
      cond.mode = AnimConditionMode::IsSet;
      break;
    case AnimParameterType::Bool:
      if (!value) {
        cond.mode = AnimConditionMode::IsTrue;
      } else if (opName == "equals" && value->type == JsonType::Bool) {
        // Folding the value into the mode leaves threshold at 0 for bools: "equals": false becomes
        // IsFalse.
        cond.mode = value->boolean ? AnimConditionMode::IsTrue : AnimConditionMode::IsFalse;
      } else {
        return bad(fmt::format("\"{}\" is a bool: compare it with \"equals\": true or false", name));
      }
      break;
    case AnimParameterType::Int: {
      if (!value || value->type != JsonType::Int)
        return bad(fmt::format(
            "\"{}\" is an int: compare it with equals, notEquals, greater or less and a whole number", name));
      int whole = 0;
      if (!f.AsInteger(*value, whole)) {
        ok = false;
        return;
      }
      // opName is one of the four keys searched above, so what remains after three tests is
      // "less": {"parameter": "hp", "less": 3} gives Less with threshold 3.
      cond.mode = opName == "equals"      ? AnimConditionMode::Equals
                  : opName == "notEquals" ? AnimConditionMode::NotEquals
                  : opName == "greater"   ? AnimConditionMode::Greater
                                          : AnimConditionMode::Less;
      cond.threshold = static_cast<float>(whole);
      break;
    }
    case AnimParameterType::Float:
      if (!value || (opName != "greater" && opName != "less") || !value->isNumber())
        return bad(fmt::format("\"{}\" is a float: compare it with greater or less and a number", name));
      if (!f.AsNumber(*value, cond.threshold)) {
        ok = false;
        return;
      }
      cond.mode = opName == "greater" ? AnimConditionMode::Greater : AnimConditionMode::Less;
      break;
  }
  t.conditions.push_back(cond);
}

void ReadTransition(const JsonFile& f, const JsonNode& v, AnimatorController& c) {
  if (!f.IsObject(v)) return;
  f.CheckKeys(v, {"from", "to", "conditions", "duration", "exitTime"});
  AnimTransition t;
  bool ok = true;
  std::string from, to;
  if (f.ReadString(v, "from", from, JsonNeed::Required)) {
    t.from = from == "*" ? AnimTransition::kAnyState : c.FindState(from);
    // kAnyState and FindState's not-found result are both -1, so the text has to tell "*" from an
    // unknown name.
    if (from != "*" && t.from < 0) {
      f.Error(*v.Find("from"), fmt::format("no state called \"{}\"", from));
      ok = false;
    }
  } else {
    ok = false;
  }
  if (f.ReadString(v, "to", to, JsonNeed::Required)) {
    t.to = c.FindState(to);
    if (t.to < 0) {
      f.Error(*v.Find("to"), fmt::format("no state called \"{}\"", to));
      ok = false;
    }
  } else {
    ok = false;
  }
  if (f.ReadNumber(v, "duration", t.duration) && t.duration < 0.0f) {
    f.Error(*v.Find("duration"), "must be 0 or more");
    ok = false;
  }
  if (f.ReadNumber(v, "exitTime", t.exitTime)) {
    // Recorded separately because an exitTime of 0 is valid and differs from having none.
    t.hasExitTime = true;
    if (t.exitTime < 0.0f) {
      f.Error(*v.Find("exitTime"), "must be 0 or more");
      ok = false;
    }
  }
  if (const JsonNode* conds = v.Find("conditions")) {
    if (!f.IsArray(*conds)) {
      ok = false;
    } else {
      for (const JsonNode& cond : conds->items) ReadCondition(f, cond, c, t, ok);
    }
  }
  // Asked only when the rest was fine; otherwise a transition whose single condition failed would
  // get this message as well.
  if (ok && t.conditions.empty() && !t.hasExitTime) {
    f.Error(v, "a transition needs conditions or an exitTime, or it would fire at once, every time");
    ok = false;
  }
  if (ok) c.transitions.push_back(std::move(t));
}

// Reads the named clips of a controller: inline objects, or clip files beside the controller.
std::map<std::string, std::shared_ptr<const AnimClip>> ReadClipTable(const JsonFile& f, const JsonNode& v,
                                                                     const std::filesystem::path& folder) {
  // A null entry records that the name exists but its clip has been reported as broken; ReadStates
  // then keeps quiet about it instead of calling the name unknown.
  std::map<std::string, std::shared_ptr<const AnimClip>> table;
  if (!f.IsObject(v)) return table;
  for (const JsonNode& entry : v.items) {
    if (entry.type == JsonType::Object) {
      table[entry.key] = ReadAnimClip(f, entry, entry.key);
      continue;
    }
    if (entry.type != JsonType::String) {
      f.Error(entry,
              fmt::format("expected a clip object or a clip file name, found {}", JsonTypeName(entry.type)));
      continue;
    }
    const std::string& relative = entry.text;
    if (!SafeRelativePath(relative)) {
      f.Error(entry, OutsideContentMessage(relative) +
                         "; clip files are named relative to the controller's folder, without \"..\"");
      table[entry.key] = nullptr;
      continue;
    }
    std::filesystem::path file = folder / relative;
    auto text = ReadContentFile(file);
    if (!text) {
      f.Error(entry, fmt::format("cannot read clip file {}: {}", file.string(), text.error()));
      table[entry.key] = nullptr;
      continue;
    }
    // Shares f's problem list, so problems inside the clip file land among the controller's and
    // refuse it too, under the clip file's own name.
    JsonFile clipFile(file.string(), *text, f.problems());
    if (!clipFile.ok()) {
      table[entry.key] = nullptr;
      continue;
    }
    table[entry.key] = ReadAnimClip(clipFile, clipFile.root(), entry.key);
  }
  return table;
}

void ReadStates(const JsonFile& f, const JsonNode& v, AnimatorController& c,
                const std::map<std::string, std::shared_ptr<const AnimClip>>& clips) {
  if (v.type != JsonType::Array || v.items.empty()) {
    f.Error(v, "expected an array of at least one state");
    return;
  }
  // One empty clip shared by states without animation, so that code such as BuildSlots can follow
  // state.clip without a null test.
  static const auto kEmptyClip = std::make_shared<const AnimClip>();
  for (const JsonNode& s : v.items) {
    if (!f.IsObject(s)) continue;
    f.CheckKeys(s, {"name", "clip", "speed", "loop"});
    AnimState state;
    bool named = f.ReadString(s, "name", state.name, JsonNeed::Required);
    // A state called "*" could not be named as a source, since ReadTransition takes that text for
    // any state.
    if (named && state.name == "*") {
      f.Error(*s.Find("name"), "\"*\" stands for any state in transitions; choose another name");
    } else if (named && c.FindState(state.name) >= 0) {
      f.Error(*s.Find("name"), fmt::format("a state called \"{}\" already exists", state.name));
    }
    state.clip = kEmptyClip;
    if (const JsonNode* clip = s.Find("clip"); clip && clip->type != JsonType::Null) {
      if (clip->type == JsonType::Object) {
        // An inline clip takes the state's name; one from the table is shared by the states that
        // name it.
        state.clip = ReadAnimClip(f, *clip, state.name);
      } else if (clip->type == JsonType::String) {
        auto found = clips.find(clip->text);
        if (found == clips.end()) {
          f.Error(*clip, fmt::format("no clip called \"{}\" in \"clips\"", clip->text));
        } else if (found->second) {
          state.clip = found->second;
        }  // else the clip's own problem is reported already
      } else {
        f.Error(*clip, fmt::format("expected a clip object or the name of one in \"clips\", found {}",
                                   JsonTypeName(clip->type)));
      }
    }
    // Negating the range also catches a NaN, for which both comparisons are false. Speeds of 0 and
    // 100 pass, 100.5 does not.
    if (f.ReadNumber(s, "speed", state.speed) && !(state.speed >= 0.0f && state.speed <= kMaxStateSpeed)) {
      f.Error(*s.Find("speed"), state.speed < 0.0f ? std::string("must be 0 or more")
                                                   : fmt::format("must be at most {}", kMaxStateSpeed));
    }
    f.ReadBool(s, "loop", state.loop);
    // A failed state still takes its place so that later messages name the right states.
    c.states.push_back(std::move(state));
  }
}

// Gives every distinct (target, property) that some clip drives a slot, and counts events.
void BuildSlots(AnimatorController& c) {
  for (AnimState& s : c.states) {
    // firstEvent is a running total: clips with 2, 0 and 3 events give 0, 2 and 2, and eventCount
    // ends at 5. A clip shared by two states counts twice, so their ranges do not overlap. This
    // needs eventCount to start at 0.
    s.firstEvent = c.eventCount;
    c.eventCount += static_cast<int>(s.clip->events.size());
    for (const AnimTrack& t : s.clip->tracks) {
      int slot = -1;
      for (size_t i = 0; i < c.slots.size(); ++i) {
        const AnimSlot& existing = c.slots[i];
        // Path, property and colour together identify a slot. If two states both move "Arm", their
        // position tracks get the same slot number.
        if (existing.path == t.path && existing.property == t.property && existing.color == t.color) {
          slot = static_cast<int>(i);
          break;
        }
      }
      if (slot < 0) {
        slot = static_cast<int>(c.slots.size());
        c.slots.push_back({t.path, t.property, t.color});
      }
      // One entry per track in clip order, keeping trackSlots parallel to clip->tracks.
      s.trackSlots.push_back(slot);
    }
  }
  // One list per state, even for states without transitions, so that a state index can be used
  // directly.
  c.stateTransitions.assign(c.states.size(), {});
  for (size_t i = 0; i < c.transitions.size(); ++i) {
    const AnimTransition& t = c.transitions[i];
    // from is a valid state index here, as ReadTransition drops transitions with unknown names.
    // Appending in ascending i keeps file order.
    if (t.from == AnimTransition::kAnyState) c.anyStateTransitions.push_back(static_cast<int>(i));
    else c.stateTransitions[t.from].push_back(static_cast<int>(i));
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

Result<std::shared_ptr<AnimatorController>> ParseAnimatorController(std::string_view text,
                                                                    std::string_view fileName,
                                                                    std::string name,
                                                                    const std::filesystem::path& folder) {
  std::vector<std::string> errors;
  JsonFile f(std::string(fileName), text, errors);
  if (!f.ok()) return JoinErrors(errors);
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  const JsonNode& root = f.root();
  if (!f.IsObject(root)) return JoinErrors(errors);
  f.CheckKeys(root, {"parameters", "defaultState", "clips", "states", "transitions"});
  if (const JsonNode* p = root.Find("parameters")) ReadParameters(f, *p, *c);
  std::map<std::string, std::shared_ptr<const AnimClip>> clips;
  if (const JsonNode* cl = root.Find("clips")) clips = ReadClipTable(f, *cl, folder);
  if (const JsonNode* s = f.Member(root, "states", JsonNeed::Required)) ReadStates(f, *s, *c, clips);
  std::string defaultState;
  if (f.ReadString(root, "defaultState", defaultState)) {
    // When absent, defaultState stays 0, the first state in the file. An unknown name is reported
    // and the index put back to 0, so -1 is not left in it.
    c->defaultState = c->FindState(defaultState);
    if (c->defaultState < 0) {
      f.Error(*root.Find("defaultState"), fmt::format("no state called \"{}\"", defaultState));
      c->defaultState = 0;
    }
  }
  if (const JsonNode* t = root.Find("transitions"); t && f.IsArray(*t))
    for (const JsonNode& transition : t->items) ReadTransition(f, transition, *c);
  if (!errors.empty()) return JoinErrors(errors);
  BuildSlots(*c);
  return c;
}

Result<std::shared_ptr<AnimatorController>> LoadAnimatorController(const std::filesystem::path& file,
                                                                   std::string name) {
  auto read = ReadContentFile(file);
  if (!read)
    return Error{
        FormatJsonProblem(file.string(), 1, 1, "$", "cannot read the controller file: " + read.error())};
  std::string text = std::move(*read);
  // Without a given name the file name serves: "bird.controller.json" gives "bird", while
  // "bird.json" keeps its extension. Folders are not part of it, unlike the names LoadFolder
  // passes.
  if (name.empty()) {
    name = file.filename().string();
    if (name.size() > kControllerSuffix.size() && name.ends_with(kControllerSuffix))
      name.resize(name.size() - kControllerSuffix.size());
  }
  return ParseAnimatorController(text, file.string(), std::move(name), file.parent_path());
}

}  // namespace dw

/*
 * Turns a parsed scene or template document into a Template in three passes. The JSON is first
 * expanded into object plans, with nested template files expanded in place; the plans are then
 * built into objects and components; last, the written fields are read into the built components.
 * Fields have to wait because a reference may name an object that comes later in the file, and it
 * resolves to the object its plan was built into. Each expanded file has its own scope, so a path
 * keeps the meaning it had where it was written. Problems are collected along the way, and
 * LoadDocument returns a template when there are none.
 */
#include "platform/data/internal/content_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/data/content_file.h"
#include "platform/data/field_io.h"
#include "platform/data/registry.h"

namespace dw::detail {

namespace fs = std::filesystem;

namespace {

// Compared with the number of keys in impl_.loading, which includes the outermost file: with that
// one alone on the stack, 63 more fit beneath it.
constexpr size_t kMaxTemplateNesting = 64;
// Roots are at depth 0, so depth 256 is accepted and 257 refused. This bounds the recursion of
// ExpandNode and, through the plans it makes, that of Build.
constexpr int kMaxObjectDepth = 256;
// Counted over one load. A template's objects count again for each instance, so a small file can
// still reach this.
constexpr size_t kMaxObjects = 100000;
// Larger than any level; a scale beyond it breaks physics (bodies fall through the floor).
constexpr float kMaxScale = 10000.0f;

struct ObjectPlan;

// One expansion of one file. Its roots are filled in once the expansion is done, so paths can be
// resolved from ReadAllFields on but not earlier.
struct Scope {
  const Doc* doc = nullptr;
  /// Root names as this file sees them, and the objects they stand for.
  std::vector<std::pair<std::string, ObjectPlan*>> roots;
};

// A value waiting for the field pass, with the scope its paths are resolved in. The node is
// borrowed from its Doc, which must stay alive and unchanged until then.
struct FieldValue {
  const JsonNode* node;
  Scope* scope;
};

// The values written for one field, in the order they are applied: the template's own first, then
// those of the instances around it, outward.
struct FieldEntry {
  std::string name;
  std::vector<FieldValue> values;
};

// A component to be added. `built` stays null until Build, and a component that could not be
// created has its fields skipped.
struct ComponentPlan {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldEntry> fields;
  Component* built = nullptr;
  Scope* scope = nullptr;  // where the component was written (for its "enabled" errors)
};

// An object before it exists. Other plans and scopes point at it, and later keys of an instance
// may still change it until Build runs.
struct ObjectPlan {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0.0f}, euler{0.0f}, scale{1.0f};
  std::vector<ComponentPlan> components;
  std::vector<ObjectPlan*> children;
  SceneObject* built = nullptr;
};

const char* const kObjectKeys = "name, tag, layer, active, transform, components, children";
const char* const kInstanceKeys =
    "template, name, tag, layer, active, transform, overrides, components, children";

// One load of a scene or template file: expands the file (and the template files it
// instantiates) into object plans, builds them into a Template, then reads every field.
class LoadOp : public FieldReadContext {
 public:
  LoadOp(ContentLibrary& library, ContentLibrary::Impl& impl, const Project& project)
      : library_(library), impl_(impl), project_(project) {}

  // Problems in the order found, without repeats; LoadDocument moves them out at the end.
  std::vector<Diagnostic> errors;

  // FieldReadContext.
  SceneObject* FindObject(std::string_view path, std::string& error) override {
    // scope_ is set by ComponentReader before each value. During expansion it is still null, so no
    // value read there may look up an object.
    ObjectPlan* s = Resolve(*scope_, path, error);
    return s ? s->built : nullptr;
  }
  TemplateRef LoadTemplate(std::string_view file, std::string& error) override;
  void Error(const JsonNode& at, std::string message, bool atKey = false) override {
    // A JsonNode knows its line but not its file. The file comes from doc_, which DocGuard keeps
    // in step with the node being read.
    Add(doc_, at, std::move(message), atKey);
  }

  // Takes the document explicitly, for problems reported when doc_ does not stand at the node's
  // file, such as unused fields.
  void Add(const Doc* doc, const JsonNode& at, std::string message, bool atKey = false) {
    Diagnostic d{doc ? doc->name : "?", atKey ? at.keyLine : at.line, atKey ? at.keyColumn : at.column,
                 at.Path(), std::move(message)};
    AddDiagnostic(std::move(d));
  }
  void AddDiagnostic(Diagnostic d) {
    // A template is expanded anew for each instance, so one mistake in a file used ten times turns
    // up ten times with the same text. Only the first is kept.
    if (seen_.insert(d.ToString()).second) errors.push_back(std::move(d));
  }

  // Returns null when the root object could not be expanded; the reason is then in `errors`.
  ObjectPlan* ExpandTemplateFile(const Doc& doc) {
    Scope* scope = NewScope(&doc);
    ObjectPlan* root = ExpandNode(doc, doc.root, scope, 0);
    if (root) scope->roots.emplace_back(root->name, root);
    return root;
  }

  Scope* ExpandSceneFile(const Doc& doc, std::vector<ObjectPlan*>& roots) {
    Scope* scope = NewScope(&doc);
    DocGuard g(*this, &doc);
    const JsonNode& n = doc.root;
    if (!n.isObject()) {
      Error(n,
            fmt::format("a scene file is an object {{\"objects\": [...]}}, found {}", JsonTypeName(n.type)));
      return scope;
    }
    const JsonNode* objects = nullptr;
    for (const JsonNode& m : n.items) {
      if (m.key == "objects") objects = &m;
      else Error(m, fmt::format("unknown key \"{}\" (a scene file has objects)", m.key), true);
    }
    if (!objects) {
      Error(n, "a scene file needs \"objects\": [...]");
      return scope;
    }
    if (objects->type != JsonType::Array) {
      Error(*objects, fmt::format("expected an array of objects, found {}", JsonTypeName(objects->type)));
      return scope;
    }
    // An object that cannot be expanded is left out and the rest are still read, so that their
    // problems are reported too.
    for (const JsonNode& item : objects->items)
      if (ObjectPlan* s = ExpandNode(doc, item, scope, 0)) roots.push_back(s);
    // Done after the loop because a root that is a template instance has its final name only when
    // its expansion is complete.
    for (ObjectPlan* r : roots) scope->roots.emplace_back(r->name, r);
    return scope;
  }

  // Creates the parent before its children, since a child is created under it, and notes each
  // built object in its plan for FindObject to return.
  void Build(Template& t, ObjectPlan& s, SceneObject* parent) {
    SceneObject* o = t.CreateObject(s.name, parent);
    s.built = o;
    o->SetTag(s.tag);
    o->SetLayer(s.layer);
    if (!s.active) o->SetActive(false);
    for (ComponentPlan& c : s.components) {
      if (!c.type) continue;
      c.built = o->AddComponentOfType(*c.type);
      if (c.built && !c.enabled) c.built->SetEnabled(false);
    }
    o->transform()->SetLocalPosition(s.position);
    o->transform()->SetLocalEulerAngles(s.euler);
    o->transform()->SetLocalScale(s.scale);
    for (ObjectPlan* child : s.children) Build(t, *child, o);
  }

  // Must run after Build has been called for every root; a reference to a plan not yet built would
  // come out as null.
  void ReadAllFields() {
    for (ObjectPlan& s : plans_)
      for (ComponentPlan& c : s.components)
        if (c.built) ReadComponent(c);
  }

 private:
  // Restores the previous document on leaving the block. Expansion nests, and once an inner
  // template file is done, problems with the instance's remaining keys must name the outer file
  // again.
  struct DocGuard {
    DocGuard(LoadOp& op, const Doc* doc) : op_(op), old_(op.doc_) { op.doc_ = doc; }
    ~DocGuard() { op_.doc_ = old_; }
    LoadOp& op_;
    const Doc* old_;
  };

  Scope* NewScope(const Doc* doc) {
    scopes_.emplace_back();
    scopes_.back().doc = doc;
    return &scopes_.back();
  }

  ObjectPlan* NewPlan(const JsonNode& at) {
    if (plans_.size() >= kMaxObjects) {
      // Each further object would fail in the same way, so tooMany_ lets the message through once.
      if (!tooMany_) Error(at, fmt::format("the file makes too many objects (more than {})", kMaxObjects));
      tooMany_ = true;
      return nullptr;
    }
    plans_.emplace_back();
    return &plans_.back();
  }

  // Path resolution: first segment names a root of the scope, the rest walk children by name.
  ObjectPlan* Resolve(const Scope& scope, std::string_view path, std::string& error) {
    if (path.empty()) {
      error = "a reference needs a path like \"Map/Door\"";
      return nullptr;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
      size_t slash = path.find('/', start);
      std::string_view part =
          path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      // Catches "/Map", "Map/" and "Map//Door" alike, as each gives an empty segment.
      if (part.empty()) {
        error = fmt::format("\"{}\" has an empty name in it", path);
        return nullptr;
      }
      parts.push_back(part);
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    ObjectPlan* found = nullptr;
    int count = 0;
    // Counts all matches instead of stopping at the first. Equal root names are allowed in a file;
    // only a path that goes through them is refused.
    for (const auto& [name, plan] : scope.roots)
      if (name == parts[0]) {
        if (!found) found = plan;
        ++count;
      }
    if (count == 0) {
      error = fmt::format("\"{}\": there is no root object named \"{}\"", path, parts[0]);
      return nullptr;
    }
    if (count > 1) {
      error = fmt::format("\"{}\" is ambiguous: {} root objects are named \"{}\"", path, count, parts[0]);
      return nullptr;
    }
    // Segment 0 was the root itself, so the walk starts at 1. For a path of one segment it returns
    // the root at once.
    return Walk(found, parts, 1, path, error);
  }

  // Follows child names from `from`, which is itself not matched against the path. It sees the
  // children as they are at the time of the call, including those an instance has added or
  // renamed.
  ObjectPlan* Walk(ObjectPlan* from, const std::vector<std::string_view>& parts, size_t first,
                   std::string_view path, std::string& error) {
    ObjectPlan* cur = from;
    for (size_t i = first; i < parts.size(); ++i) {
      ObjectPlan* next = nullptr;
      int count = 0;
      for (ObjectPlan* c : cur->children)
        if (c->name == parts[i]) {
          if (!next) next = c;
          ++count;
        }
      if (count == 0) {
        error = fmt::format("\"{}\": {} has no child named \"{}\"", path, cur->name, parts[i]);
        return nullptr;
      }
      if (count > 1) {
        error = fmt::format("\"{}\" is ambiguous: {} has {} children named \"{}\"", path, cur->name, count,
                            parts[i]);
        return nullptr;
      }
      cur = next;
    }
    return cur;
  }

  bool ReadName(const JsonNode& m, std::string& out) {
    if (m.type != JsonType::String) {
      Error(m, fmt::format("a name is a string, found {}", JsonTypeName(m.type)));
      return false;
    }
    // Paths are split at '/' and override keys at '#', so an object with either in its name could
    // not be addressed.
    if (m.text.empty() || m.text.find('/') != std::string::npos || m.text.find('#') != std::string::npos) {
      Error(m, fmt::format("\"{}\" cannot be an object name (names are not empty and have no '/' or '#')",
                           m.text));
      return false;
    }
    out = m.text;
    return true;
  }

  void ReadTag(const JsonNode& m, ObjectPlan& s) {
    if (m.type != JsonType::String)
      return Error(m, fmt::format("a tag is a string, found {}", JsonTypeName(m.type)));
    // A project that lists no tags accepts any, and "Untagged" is accepted even when it is not in
    // the list.
    if (!project_.tags.empty() && m.text != "Untagged" &&
        std::find(project_.tags.begin(), project_.tags.end(), m.text) == project_.tags.end())
      return Error(m, fmt::format("\"{}\" is not one of the tags in project.json", m.text));
    s.tag = m.text;
  }

  void ReadLayer(const JsonNode& m, ObjectPlan& s) {
    if (m.type == JsonType::Int) {
      if (m.integer < 0 || m.integer > 31)
        return Error(m, fmt::format("layer {} is outside 0..31", m.integer));
      // The range was checked first, so the cast to int loses nothing.
      s.layer = static_cast<int>(m.integer);
    } else if (m.type == JsonType::String) {
      auto it = project_.layers.find(m.text);
      if (it == project_.layers.end())
        return Error(m, fmt::format("\"{}\" is not one of the layers in project.json", m.text));
      s.layer = it->second;
    } else {
      Error(m, fmt::format("a layer is a number 0..31 or a layer name, found {}", JsonTypeName(m.type)));
    }
  }

  // Used for an object's "active" and a component's "enabled"; a value of the wrong type leaves
  // `out` unchanged.
  void ReadActive(const JsonNode& m, bool& out) {
    if (m.type != JsonType::Bool)
      return Error(m, fmt::format("expected true or false, found {}", JsonTypeName(m.type)));
    out = m.boolean;
  }

  // Keys that are not written keep their values, so an instance that gives only a position keeps
  // the rotation and scale of its template.
  void ReadTransform(const JsonNode& m, ObjectPlan& s) {
    if (!m.isObject())
      return Error(m,
                   fmt::format("a transform is an object {{\"position\", \"rotation\", \"scale\"}}, found {}",
                               JsonTypeName(m.type)));
    for (const JsonNode& k : m.items) {
      if (k.key == "position") {
        ReadField(FieldTypeOf<Vec3>(), &s.position, k, *this);
      } else if (k.key == "rotation") {
        // Read as a plain Vec3 and not as a Quat, because Build passes the angles to
        // SetLocalEulerAngles as they are.
        ReadField(FieldTypeOf<Vec3>(), &s.euler, k, *this);
      } else if (k.key == "scale") {
        if (k.isNumber()) {
          // A single number scales all axes: 2 becomes (2, 2, 2).
          s.scale = Vec3(static_cast<float>(k.number));
        } else {
          ReadField(FieldTypeOf<Vec3>(), &s.scale, k, *this);
        }
        // Written as a negated <= so that NaN, for which every comparison is false, is refused
        // along with infinity and large values of either sign.
        if (!(std::fabs(s.scale.x) <= kMaxScale && std::fabs(s.scale.y) <= kMaxScale &&
              std::fabs(s.scale.z) <= kMaxScale)) {
          Error(k, fmt::format("a scale is at most {} in each direction", kMaxScale), true);
          s.scale = Vec3(1.0f);
        }
      } else {
        Error(k, fmt::format("unknown key \"{}\" in a transform (expected position, rotation, scale)", k.key),
              true);
      }
    }
  }

  // Files the keys of a component or override under their field names without reading them.
  // Whether a field exists is found out later, by ComponentReader.
  void AddFieldValues(ComponentPlan& c, const JsonNode& object, Scope* scope, bool skipType) {
    for (const JsonNode& f : object.items) {
      if (skipType && f.key == "type") continue;
      if (f.key == "enabled") {
        // Stored at once and not queued, since Build needs it before fields are read. An override
        // is applied after the template's own value and so wins.
        ReadActive(f, c.enabled);
        continue;
      }
      FieldEntry* entry = nullptr;
      for (FieldEntry& e : c.fields)
        if (e.name == f.key) entry = &e;
      if (!entry) {
        c.fields.push_back(FieldEntry{f.key, {}});
        entry = &c.fields.back();
      }
      // Appended, not replaced. If the template writes speed 3 and the instance 5, both are read
      // in that order and 5 stays.
      entry->values.push_back(FieldValue{&f, scope});
    }
  }

  // Adds to the components already in the plan, so a list on an instance extends that of its
  // template. A faulty item is skipped and the others are still read.
  void ReadComponentList(const JsonNode& m, Scope* scope, ObjectPlan& s) {
    if (m.type != JsonType::Array)
      return Error(
          m, fmt::format("components are an array [{{\"type\": ...}}, ...], found {}", JsonTypeName(m.type)));
    for (const JsonNode& item : m.items) {
      if (!item.isObject()) {
        Error(item, fmt::format("a component is an object {{\"type\": \"Name\", ...}}, found {}",
                                JsonTypeName(item.type)));
        continue;
      }
      const JsonNode* type = item.Find("type");
      if (!type) {
        Error(item, "a component needs a \"type\"");
        continue;
      }
      if (type->type != JsonType::String) {
        Error(*type, fmt::format("a component type is a name, found {}", JsonTypeName(type->type)));
        continue;
      }
      if (type->text == "Transform") {
        Error(*type, "the Transform is written in the object's \"transform\", not as a component");
        continue;
      }
      const TypeInfo* info = TypeRegistry::FindComponent(type->text);
      if (!info) {
        Error(*type, fmt::format("unknown component type \"{}\"", type->text));
        continue;
      }
      // A type without a create function can still be named in an override key, where it matches
      // derived components, but it cannot be added.
      if (!info->create) {
        Error(*type, fmt::format("{} cannot be added to an object (it is abstract)", info->name));
        continue;
      }
      s.components.emplace_back();
      ComponentPlan& c = s.components.back();
      c.type = info;
      c.scope = scope;
      AddFieldValues(c, item, scope, true);
    }
  }

  void ReadChildren(const Doc& doc, const JsonNode& m, Scope* scope, ObjectPlan& s, int depth) {
    if (m.type != JsonType::Array)
      return Error(m, fmt::format("children are an array of objects, found {}", JsonTypeName(m.type)));
    for (const JsonNode& item : m.items)
      if (ObjectPlan* c = ExpandNode(doc, item, scope, depth + 1)) s.children.push_back(c);
  }

  // Expands one object and everything below it. Once a plan exists it is returned even if some
  // keys were wrong, so that the load goes on and finds further problems.
  ObjectPlan* ExpandNode(const Doc& doc, const JsonNode& n, Scope* scope, int depth) {
    DocGuard g(*this, &doc);
    if (depth > kMaxObjectDepth) {
      Error(n, "objects are nested too deeply");
      return nullptr;
    }
    if (!n.isObject()) {
      Error(n, fmt::format("an object is written as {{\"name\": ...}}, found {}", JsonTypeName(n.type)));
      return nullptr;
    }
    if (n.Find("template")) return ExpandInstance(doc, n, scope, depth);
    ObjectPlan* s = NewPlan(n);
    if (!s) return nullptr;
    bool named = false;
    for (const JsonNode& m : n.items) {
      if (m.key == "name") {
        // Set even if ReadName refuses the value, so that a bad name is not also reported as a
        // missing one.
        named = true;
        ReadName(m, s->name);
      } else if (m.key == "tag") ReadTag(m, *s);
      else if (m.key == "layer") ReadLayer(m, *s);
      else if (m.key == "active") ReadActive(m, s->active);
      else if (m.key == "transform") ReadTransform(m, *s);
      else if (m.key == "components") ReadComponentList(m, scope, *s);
      else if (m.key == "children") ReadChildren(doc, m, scope, *s, depth);
      else Error(m, fmt::format("unknown key \"{}\" (an object has {})", m.key, kObjectKeys), true);
    }
    if (!named) {
      Error(n, "every object needs a \"name\"");
      // Gives later messages that name this object something to print.
      s->name = "?";
    }
    return s;
  }

  // Resolves a file named in content to its key (the path inside the content folder).
  bool ContentKey(std::string_view file, std::string& key, std::string& error) {
    fs::path p(file);
    if (file.empty() || p.is_absolute()) {
      error = fmt::format("\"{}\": files are named relative to the content folder", file);
      return false;
    }
    // Resolves ".." before the check: "a/../b.json" becomes "b.json" and passes, while
    // "a/../../b.json" becomes "../b.json" and is refused. It also gives different spellings of a
    // path the same key, which the cycle check relies on.
    fs::path norm = p.lexically_normal();
    if (!norm.empty() && *norm.begin() == "..") {
      error = fmt::format("\"{}\" is outside the content folder", file);
      return false;
    }
    // The key includes the content root; RelativeName takes it off again for messages.
    key = (fs::path(library_.root()) / norm).lexically_normal().string();
    return true;
  }

  std::string CycleText(const std::string& key) {
    std::string s;
    // Starts at the first use of the key, leaving out files that merely led to the cycle. With
    // scene, a, b loading and a requested again, the text is "a -> b -> a".
    auto it = std::find(impl_.loading.begin(), impl_.loading.end(), key);
    for (; it != impl_.loading.end(); ++it) s += RelativeName(library_.root(), *it) + " -> ";
    return s + RelativeName(library_.root(), key);
  }

  // Expands the template's root object at this place in the tree, then applies the instance's own
  // keys to the resulting plan. The caller has already checked that "template" is there.
  ObjectPlan* ExpandInstance(const Doc& doc, const JsonNode& n, Scope* scope, int depth) {
    const JsonNode& pathNode = *n.Find("template");
    if (pathNode.type != JsonType::String) {
      Error(pathNode, fmt::format("a template is named by its file, found {}", JsonTypeName(pathNode.type)));
      return nullptr;
    }
    std::string key, error;
    if (!ContentKey(pathNode.text, key, error)) {
      Error(pathNode, error);
      return nullptr;
    }
    if (std::find(impl_.loading.begin(), impl_.loading.end(), key) != impl_.loading.end()) {
      Error(pathNode, "template cycle: " + CycleText(key));
      return nullptr;
    }
    if (impl_.loading.size() >= kMaxTemplateNesting) {
      Error(pathNode, "templates are nested too deeply");
      return nullptr;
    }
    const Doc* tdoc = impl_.GetDoc(key);
    if (!tdoc) {
      Error(pathNode, impl_.ReadProblem(key));
      return nullptr;
    }
    if (!tdoc->ok) {
      AddDiagnostic(tdoc->syntaxError);
      return nullptr;
    }
    // On the stack only while the file is being expanded, so using one template twice side by side
    // is not taken for a cycle.
    impl_.loading.push_back(key);
    Scope* inner = NewScope(tdoc);
    // Continues with the depth of the instance, so the limit holds for the whole tree and does not
    // restart in each file.
    ObjectPlan* s = ExpandNode(*tdoc, tdoc->root, inner, depth);
    impl_.loading.pop_back();
    if (!s) return nullptr;
    // Registered before the instance's "name" is applied. If the file calls its root "Door" and
    // the instance renames it "Gate", the file's own path "Door/Handle" still resolves.
    inner->roots.emplace_back(s->name, s);
    // Applied in the order written, so overrides reach children added by the instance only if
    // "children" comes first. Values are queued with the outer scope, and their paths start from
    // the roots of the instance's file.
    for (const JsonNode& m : n.items) {
      if (m.key == "template") continue;
      if (m.key == "name") ReadName(m, s->name);
      else if (m.key == "tag") ReadTag(m, *s);
      else if (m.key == "layer") ReadLayer(m, *s);
      else if (m.key == "active") ReadActive(m, s->active);
      else if (m.key == "transform") ReadTransform(m, *s);
      else if (m.key == "overrides") ReadOverrides(m, scope, *s);
      else if (m.key == "components") ReadComponentList(m, scope, *s);
      else if (m.key == "children") ReadChildren(doc, m, scope, *s, depth);
      else
        Error(m, fmt::format("unknown key \"{}\" (a template instance has {})", m.key, kInstanceKeys), true);
    }
    return s;
  }

  // Keys name a target inside the instance: "Arm/Hand#Grip" is the Grip component of Arm/Hand,
  // "#Grip" that of the instance's own root, and "Arm/Hand" the object itself. A faulty entry is
  // skipped and the rest still apply.
  void ReadOverrides(const JsonNode& m, Scope* scope, ObjectPlan& instance) {
    if (!m.isObject())
      return Error(m, fmt::format("overrides are an object {{\"Child#Component\": {{...}}}}, found {}",
                                  JsonTypeName(m.type)));
    for (const JsonNode& o : m.items) {
      std::string_view key = o.key;
      std::string_view objectPath = key, componentName;
      bool hasComponent = false;
      if (size_t hash = key.find('#'); hash != std::string_view::npos) {
        objectPath = key.substr(0, hash);
        componentName = key.substr(hash + 1);
        hasComponent = true;
      }
      ObjectPlan* target = &instance;
      if (!objectPath.empty()) {
        std::vector<std::string_view> parts;
        size_t start = 0;
        bool bad = false;
        for (;;) {
          size_t slash = objectPath.find('/', start);
          std::string_view part = objectPath.substr(
              start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
          if (part.empty()) bad = true;
          parts.push_back(part);
          if (slash == std::string_view::npos) break;
          start = slash + 1;
        }
        std::string error;
        if (bad) {
          Error(o, fmt::format("\"{}\" has an empty name in it", key), true);
          continue;
        }
        // Starts at segment 0 because these paths are relative to the instance and leave out its
        // own name, unlike reference paths.
        target = Walk(&instance, parts, 0, objectPath, error);
        if (!target) {
          Error(o, error, true);
          continue;
        }
      }
      if (!o.isObject()) {
        Error(o, fmt::format("an override is an object {{...}}, found {}", JsonTypeName(o.type)));
        continue;
      }
      if (!hasComponent) {
        for (const JsonNode& k : o.items) {
          if (k.key == "tag") ReadTag(k, *target);
          else if (k.key == "layer") ReadLayer(k, *target);
          else if (k.key == "active") ReadActive(k, target->active);
          else if (k.key == "transform") ReadTransform(k, *target);
          else if (k.key == "name")
            Error(k, "only the instance itself is renamed, with \"name\" next to \"template\"", true);
          else
            Error(k,
                  fmt::format(
                      "unknown key \"{}\" in an object override (expected tag, layer, active, transform)",
                      k.key),
                  true);
        }
        continue;
      }
      const TypeInfo* type = TypeRegistry::FindComponent(componentName);
      if (!type) {
        Error(o, fmt::format("unknown component type \"{}\"", componentName), true);
        continue;
      }
      ComponentPlan* found = nullptr;
      int count = 0;
      for (ComponentPlan& c : target->components)
        if (c.type && c.type->IsA(*type)) {
          if (!found) found = &c;
          ++count;
        }
      if (count == 0) {
        Error(o, fmt::format("{} has no {} component", target->name, componentName), true);
        continue;
      }
      if (count > 1) {
        Error(o,
              fmt::format("\"{}\" is ambiguous: {} has {} {} components", key, target->name, count,
                          componentName),
              true);
        continue;
      }
      // "type" is not skipped here: an override cannot change the type, and the key is treated
      // like any other field name.
      AddFieldValues(*found, o, scope, false);
    }
  }

  // Matches the fields a component declares with the values written for it, and remembers which
  // entries were used, so that misspelled names can be reported afterwards.
  class ComponentReader : public FieldVisitor {
   public:
    ComponentReader(LoadOp& op, ComponentPlan& c) : op_(op), c_(c), used_(c.fields.size()) {}
    void Field(const char* name, const FieldType& type, void* value) override {
      for (size_t i = 0; i < c_.fields.size(); ++i) {
        FieldEntry& e = c_.fields[i];
        if (e.name != name) continue;
        used_[i] = true;
        // All values are read in turn, not just the last. If the template writes a record with a 1
        // and b 2 and an override only a 5, the result is a 5 and b 2. Problems in a value that is
        // later overridden are reported as well.
        for (const FieldValue& v : e.values) {
          // Values of one field may come from different files, so scope and document are switched
          // for each.
          op_.scope_ = v.scope;
          DocGuard g(op_, v.scope->doc);
          ReadField(type, value, *v.node, op_);
        }
        // AddFieldValues keeps one entry per name, so there is nothing more to find.
        return;
      }
    }
    void ReportUnused() {
      for (size_t i = 0; i < c_.fields.size(); ++i)
        if (!used_[i])
          for (const FieldValue& v : c_.fields[i].values)
            op_.Add(v.scope->doc, *v.node,
                    fmt::format("{} has no field \"{}\"", c_.type->name, c_.fields[i].name), true);
    }

   private:
    LoadOp& op_;
    ComponentPlan& c_;
    std::vector<char> used_;
  };

  void ReadComponent(ComponentPlan& c) {
    ComponentReader reader(*this, c);
    // For a type without registered fields the reader is never called, and every field written for
    // it is reported as unknown.
    if (ComponentFieldsFn fields = TypeRegistry::FieldsOf(*c.type)) fields(*c.built, reader);
    reader.ReportUnused();
    ComponentCheckFn check = TypeRegistry::CheckOf(*c.type);
    if (!check) return;
    std::vector<FieldProblem> problems;
    // Runs after all fields are set, so a check can compare several of them. It also runs when
    // some values were refused and still have their earlier contents.
    check(*c.built, problems);
    // Placed at the value that took effect; a default that fails is a fault of ours, not the file's.
    for (const FieldProblem& p : problems)
      for (const FieldEntry& e : c.fields)
        if (e.name == p.field && !e.values.empty())
          Add(e.values.back().scope->doc, *e.values.back().node,
              fmt::format("{}: {}", c.type->name, p.message), true);
  }

  ContentLibrary& library_;
  ContentLibrary::Impl& impl_;
  const Project& project_;
  const Doc* doc_ = nullptr;
  Scope* scope_ = nullptr;
  // Deques, because plans and scopes are referred to by pointer while more are being added; a
  // vector would move them when it grows.
  std::deque<ObjectPlan> plans_;
  std::deque<Scope> scopes_;
  std::set<std::string> seen_;
  bool tooMany_ = false;
};

// Serves TemplateRef fields: the file becomes a Template of its own and is not expanded into this
// one. The current file is still in impl_.loading during field reading, so a link back to it is
// reported as a cycle.
TemplateRef LoadOp::LoadTemplate(std::string_view file, std::string& error) {
  std::string key;
  if (!ContentKey(file, key, error)) return nullptr;
  if (std::find(impl_.loading.begin(), impl_.loading.end(), key) != impl_.loading.end()) {
    error = "template cycle: " + CycleText(key);
    return nullptr;
  }
  if (impl_.loading.size() >= kMaxTemplateNesting) {
    error = "templates are nested too deeply";
    return nullptr;
  }
  if (!impl_.GetDoc(key)) {
    error = impl_.ReadProblem(key);
    return nullptr;
  }
  std::vector<Diagnostic> nested;
  TemplateRef t = impl_.LoadTemplateKey(library_, key, nested);
  // Problems inside the linked template become problems of this load, which then fails too.
  // `error` is left alone in that case, since the details are already listed.
  for (Diagnostic& d : nested) AddDiagnostic(std::move(d));
  if (!t && nested.empty()) error = fmt::format("cannot read {}", key);
  return t;
}

// Sorts problems by file (in order of first appearance), then by position.
void SortDiagnostics(std::vector<Diagnostic>& list) {
  // Keeps the files in the order they first appear, so the problems of one file stand together.
  std::vector<std::string> files;
  for (const Diagnostic& d : list)
    if (std::find(files.begin(), files.end(), d.file) == files.end()) files.push_back(d.file);
  auto rank = [&](const Diagnostic& d) {
    return std::find(files.begin(), files.end(), d.file) - files.begin();
  };
  // Stable, so problems at the same position stay in the order they were found.
  std::stable_sort(list.begin(), list.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    auto ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
}

}  // namespace

std::string RelativeName(const std::string& root, const std::string& key) {
  fs::path rel = fs::path(key).lexically_relative(fs::path(root).lexically_normal());
  // A key that does not lie under the root is returned whole. Otherwise the result has forward
  // slashes on every platform.
  if (rel.empty() || *rel.begin() == "..") return key;
  return rel.generic_string();
}

// On failure `out` is left as it was and `reason` says why.
bool ReadFileText(const std::string& path, std::string& out, std::string& reason) {
  auto text = ReadContentFile(path);
  if (!text) {
    reason = text.error();
    return false;
  }
  out = std::move(*text);
  return true;
}

// Returns a Doc even for text that does not parse. Callers must look at `ok` before using the
// root, and find the problem in syntaxError.
std::unique_ptr<Doc> ParseDoc(std::string name, std::string_view text) {
  auto doc = std::make_unique<Doc>();
  doc->name = std::move(name);
  JsonSyntaxError e;
  if (ParseJson(text, doc->root, e)) {
    doc->ok = true;
  } else {
    doc->syntaxError = Diagnostic{doc->name, e.line, e.column, e.path, e.message};
  }
  return doc;
}

// One problem per line with no newline at the end; an empty list gives an empty string.
std::string JoinDiagnostics(const std::vector<Diagnostic>& list) {
  std::string s;
  for (const Diagnostic& d : list) {
    if (!s.empty()) s += '\n';
    s += d.ToString();
  }
  return s;
}

// Returns null exactly when it leaves problems in `errors`. A syntax error is appended to the
// list, while a full load replaces whatever the list held.
TemplateRef LoadDocument(ContentLibrary& lib, ContentLibrary::Impl& impl, const Project& project,
                         const Doc& doc, const std::string& key, const std::string& templateName,
                         bool isScene, std::vector<Diagnostic>& errors) {
  if (!doc.ok) {
    errors.push_back(doc.syntaxError);
    return nullptr;
  }
  LoadOp op(lib, impl, project);
  // Stays on the stack through ReadAllFields, because TemplateRef fields load further files there
  // and have to see this one as being in progress.
  impl.loading.push_back(key);
  std::vector<ObjectPlan*> roots;
  if (isScene) {
    op.ExpandSceneFile(doc, roots);
  } else if (ObjectPlan* root = op.ExpandTemplateFile(doc)) {
    roots.push_back(root);
  }
  // Fields are read even when the structure has problems, so that one pass reports them all;
  // the template is thrown away when anything was wrong.
  auto t = std::make_shared<Template>(templateName);
  // Every root is built before any field is read, since a field under the first root may refer to
  // an object under the last.
  for (ObjectPlan* r : roots) op.Build(*t, *r, nullptr);
  op.ReadAllFields();
  impl.loading.pop_back();
  errors = std::move(op.errors);
  SortDiagnostics(errors);
  if (!errors.empty()) return nullptr;
  return t;
}

}  // namespace dw::detail

/*
 * Converts between JSON nodes and C++ fields that are reached through untyped pointers and
 * described by a FieldType. ReadField and WriteField switch on the field's kind, cast the pointer
 * to match, and recurse into arrays and records; records go through the two visitor classes. Names
 * of objects, components, enums and templates are resolved through the read context or the type
 * registry. Reading reports a problem to the context and carries on with the remaining elements
 * and members, so one pass can collect many.
 */
#include "platform/data/field_io.h"

#include <fmt/format.h>

#include <cmath>
#include <typeindex>

#include "platform/core/transform.h"
#include "platform/data/registry.h"

namespace dw {

// Builds the type names used in error messages. Arrays recurse into their element type, so a list
// of transform references reads "array of Ref<Transform>". An enum or record that is not
// registered falls back to a generic word.
std::string FieldTypeName(const FieldType& t) {
  switch (t.kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "string";
    case FieldKind::Enum: {
      const EnumInfo* e = TypeRegistry::FindEnum(std::type_index(*t.cppType));
      return e ? e->name : "enum";
    }
    case FieldKind::Vector2: return "Vec2";
    case FieldKind::Vector3: return "Vec3";
    case FieldKind::Vector4: return "Vec4";
    case FieldKind::Rotation: return "rotation";
    case FieldKind::Color: return "Color";
    case FieldKind::Array: return "array of " + FieldTypeName(*t.element);
    case FieldKind::Record: {
      const RecordInfo* r = TypeRegistry::FindRecord(std::type_index(*t.cppType));
      return r ? r->name : "record";
    }
    case FieldKind::Ref: return t.refToObject ? "Ref<SceneObject>" : "Ref<" + t.refType()->name + ">";
    case FieldKind::TemplateLink: return "template";
    case FieldKind::Asset: return t.assetKind;
    case FieldKind::Binding: return "binding";
  }
  return "?";
}

std::string ObjectPath(const SceneObject& object) {
  std::string path = object.name();
  // Each ancestor's name goes in front: starting from "Leaf", the path grows to "Door/Leaf" and
  // then "Map/Door/Leaf". ReadRef takes paths of this form.
  for (Transform* p = object.transform()->parent(); p; p = p->parent())
    path = p->gameObject()->name() + "/" + path;
  return path;
}

Component* FindComponentByName(const SceneObject& object, std::string_view typeName, std::string_view path,
                               std::string& error) {
  const TypeInfo* type = TypeRegistry::FindComponent(typeName);
  // Transform is accepted by name even when the registry has no entry for it.
  if (!type && typeName == "Transform") type = &Transform::StaticType();
  if (!type) {
    error = fmt::format("\"{}\": unknown component type \"{}\"", path, typeName);
    return nullptr;
  }
  Component* found = nullptr;
  int count = 0;
  for (Component* c : object.components()) {
    // Derived types match as well, so naming a base type finds a component that derives from it.
    // Counting goes on after the first match because two or more make the name ambiguous, which is
    // an error and not a silent choice of the first.
    if (c->GetType().IsA(*type)) {
      if (!found) found = c;
      ++count;
    }
  }
  if (count == 0) {
    error = fmt::format("\"{}\": {} has no {} component", path, object.name(), typeName);
    return nullptr;
  }
  if (count > 1) {
    error = fmt::format("\"{}\" is ambiguous: {} has {} {} components", path, object.name(), count, typeName);
    return nullptr;
  }
  return found;
}

namespace {

std::string Found(const JsonNode& v) { return JsonTypeName(v.type); }

// Fills `out`, which must have room for maxCount floats. When fewer numbers are given, the
// remaining slots keep what the caller put there; the colour case uses this for its default alpha.
// On false, `out` may be partly written and should be dropped.
bool ReadFloats(const JsonNode& v, size_t minCount, size_t maxCount, float* out, const char* what,
                FieldReadContext& ctx) {
  if (v.type != JsonType::Array || v.items.size() < minCount || v.items.size() > maxCount) {
    std::string count =
        minCount == maxCount ? fmt::format("{}", minCount) : fmt::format("{} or {}", minCount, maxCount);
    if (v.type == JsonType::Array)
      ctx.Error(
          v, fmt::format("a {} is written as an array of {} numbers, found {}", what, count, v.items.size()));
    else
      ctx.Error(v, fmt::format("a {} is written as an array of {} numbers, found {}", what, count, Found(v)));
    return false;
  }
  bool ok = true;
  // A bad element does not stop the loop, so each wrong entry gets its own message.
  for (size_t i = 0; i < v.items.size(); ++i) {
    if (!v.items[i].isNumber()) {
      ctx.Error(v.items[i], fmt::format("expected a number, found {}", Found(v.items[i])));
      ok = false;
    } else {
      out[i] = static_cast<float>(v.items[i].number);
    }
  }
  return ok;
}

std::string EnumChoices(const EnumInfo& e) {
  std::string s;
  for (const auto& [n, val] : e.values) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s;
}

void ReadRef(const FieldType& t, void* field, const JsonNode& v, FieldReadContext& ctx) {
  if (v.type == JsonType::Null) {
    t.setId(field, ObjectId{});
    return;
  }
  if (v.type != JsonType::String) {
    ctx.Error(v,
              fmt::format("a reference is written as a path string like \"Map/Door\", found {}", Found(v)));
    return;
  }
  std::string_view path = v.text;
  std::string_view objectPath = path, componentName;
  // Splits "Map/Door#Hinge" into the object path "Map/Door" and the component name "Hinge".
  // Without a "#", or with nothing after it, the component is chosen by the field's type. The
  // failure paths below return before setId, so the field keeps its earlier id.
  if (size_t hash = path.find('#'); hash != std::string_view::npos) {
    objectPath = path.substr(0, hash);
    componentName = path.substr(hash + 1);
  }
  std::string error;
  SceneObject* o = ctx.FindObject(objectPath, error);
  if (!o) {
    ctx.Error(v, error);
    return;
  }
  if (t.refToObject) {
    if (!componentName.empty()) {
      ctx.Error(v, fmt::format("\"{}\" names a component, but this field refers to an object", path));
      return;
    }
    t.setId(field, o->id());
    return;
  }
  const TypeInfo& want = *t.refType();
  Component* target = nullptr;
  if (componentName.empty()) {
    // The transform is taken directly from the object; other types are looked up among its
    // components.
    if (&want == &Transform::StaticType()) {
      target = o->transform();
    } else {
      target = o->GetComponentOfType(want);
      if (!target) {
        ctx.Error(v, fmt::format("\"{}\": {} has no {} component", path, o->name(), want.name));
        return;
      }
    }
  } else {
    target = FindComponentByName(*o, componentName, path, error);
    if (!target) {
      ctx.Error(v, error);
      return;
    }
    // A component found by name can still be of the wrong type, for example "Door#Transform" in a
    // field for some other component, so it must match the field's type before its id is stored.
    if (!target->GetType().IsA(want)) {
      ctx.Error(v, fmt::format("\"{}\" refers to {}, but this field holds Ref<{}>", path,
                               target->GetType().name, want.name));
      return;
    }
  }
  t.setId(field, target->id());
}

// Reads into a local Binding and moves it to `b` only when all parts passed, so a faulty entry
// leaves the old binding whole. After most errors it keeps checking, to report the other parts
// too.
void ReadBinding(Binding& b, const JsonNode& v, FieldReadContext& ctx) {
  if (v.type == JsonType::Null) {
    b = Binding{};
    return;
  }
  if (!v.isObject()) {
    ctx.Error(v, fmt::format("a binding is written as {{\"target\": ..., \"component\": ..., "
                             "\"operation\": ...}}, found {}",
                             Found(v)));
    return;
  }
  Binding out;
  const JsonNode* target = nullptr;
  const JsonNode* component = nullptr;
  const JsonNode* operation = nullptr;
  const JsonNode* argument = nullptr;
  bool ok = true;
  for (const JsonNode& m : v.items) {
    if (m.key == "target") target = &m;
    else if (m.key == "component") component = &m;
    else if (m.key == "operation") operation = &m;
    else if (m.key == "argument") argument = &m;
    else {
      ctx.Error(m,
                fmt::format("unknown key \"{}\" in a binding (expected target, component, "
                            "operation, argument)",
                            m.key),
                true);
      ok = false;
    }
  }
  // The argument is left out of this check because it is optional.
  if (!target || !component || !operation) {
    ctx.Error(v, "a binding needs \"target\", \"component\" and \"operation\"");
    return;
  }
  ReadField(FieldTypeOf<Ref<SceneObject>>(), &out.target, *target, ctx);
  // ReadField returns nothing, so a failed target shows only as an id that is still invalid. A
  // null target is allowed and has no valid id either, hence the test on the node type.
  if (target->type != JsonType::Null && !out.target.id().valid()) ok = false;
  const TypeInfo* type = nullptr;
  if (component->type != JsonType::String) {
    ctx.Error(*component, fmt::format("expected a component type name, found {}", Found(*component)));
    ok = false;
  } else {
    type = TypeRegistry::FindComponent(component->text);
    if (!type) {
      ctx.Error(*component, fmt::format("unknown component type \"{}\"", component->text));
      ok = false;
    }
    out.component = component->text;
  }
  const Method* method = nullptr;
  if (operation->type != JsonType::String) {
    ctx.Error(*operation, fmt::format("expected an operation name, found {}", Found(*operation)));
    ok = false;
  } else {
    out.operation = operation->text;
    // With an unknown component there is no type to search, and the operation gets no second
    // message for the same cause.
    if (type) {
      method = Methods::Find(*type, operation->text);
      if (!method) {
        ctx.Error(*operation, fmt::format("{} has no operation \"{}\"", type->name, operation->text));
        ok = false;
      }
    }
  }
  if (argument) {
    switch (argument->type) {
      case JsonType::Null: break;
      case JsonType::Bool: out.argument = argument->boolean; break;
      case JsonType::Int:
        if (argument->integer < INT32_MIN || argument->integer > INT32_MAX) {
          ctx.Error(*argument, "the argument is out of range");
          ok = false;
        }
        out.argument = static_cast<int>(argument->integer);
        break;
      case JsonType::Float: out.argument = static_cast<float>(argument->number); break;
      case JsonType::String: out.argument = argument->text; break;
      default:
        ctx.Error(*argument,
                  fmt::format("an argument is a bool, a number or a string, found {}", Found(*argument)));
        ok = false;
    }
    // The fit is checked only when the operation is known and nothing has failed so far, which
    // avoids follow-on errors. A null argument fits every kind, and a missing one skips this
    // block.
    if (method && ok) {
      bool fits = true;
      switch (method->arg) {
        case ArgKind::None: fits = argument->type == JsonType::Null; break;
        case ArgKind::Bool:
          fits = argument->type == JsonType::Bool || argument->type == JsonType::Null;
          break;
        case ArgKind::Int:
        // Integers and decimals are interchangeable here. The binding still stores what the JSON
        // held, so 2 given to a Float operation stays an int in out.argument.
        case ArgKind::Float: fits = argument->isNumber() || argument->type == JsonType::Null; break;
        case ArgKind::String:
          fits = argument->type == JsonType::String || argument->type == JsonType::Null;
          break;
      }
      if (!fits) {
        ctx.Error(*argument, fmt::format("{}.{} does not take {} argument", out.component, out.operation,
                                         Found(*argument)));
        ok = false;
      }
    }
  }
  if (ok) b = std::move(out);
}

// Fills a record from a JSON object. The record's visit function calls Field once per member, and
// each call looks up its own key; a member without a key keeps its current value. used_ runs
// parallel to the object's items and marks the keys that were claimed.
class RecordReader : public FieldVisitor {
 public:
  RecordReader(const JsonNode& v, FieldReadContext& ctx) : v_(v), ctx_(ctx), used_(v.items.size()) {}
  void Field(const char* name, const FieldType& type, void* value) override {
    for (size_t i = 0; i < v_.items.size(); ++i) {
      if (v_.items[i].key == name) {
        used_[i] = true;
        ReadField(type, value, v_.items[i], ctx_);
        return;
      }
    }
  }
  // Call this after the visit, when used_ is complete; earlier, valid keys would be reported as
  // unknown.
  void ReportUnused(const std::string& typeName) {
    for (size_t i = 0; i < v_.items.size(); ++i)
      if (!used_[i])
        ctx_.Error(v_.items[i], fmt::format("{} has no field \"{}\"", typeName, v_.items[i].key), true);
  }

 private:
  const JsonNode& v_;
  FieldReadContext& ctx_;
  std::vector<char> used_;
};

// The writing counterpart of RecordReader: each visited member becomes a key of the object. It
// holds a reference to that object, which must outlive the writer.
class RecordWriter : public FieldVisitor {
 public:
  explicit RecordWriter(JsonNode& out) : out_(out) {}
  void Field(const char* name, const FieldType& type, void* value) override {
    JsonSet(out_, name, WriteField(type, value));
  }

 private:
  JsonNode& out_;
};

}  // namespace

// The caller must pass a `field` that points to an object of the type `t` describes, since the
// casts below are unchecked. Numbers, strings and enums are validated before they are stored, so a
// bad value leaves such a field unchanged.
void ReadField(const FieldType& t, void* field, const JsonNode& v, FieldReadContext& ctx) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (v.type != JsonType::Bool)
        return ctx.Error(v, fmt::format("expected true or false, found {}", Found(v)));
      *static_cast<bool*>(field) = v.boolean;
      return;
    case FieldKind::Int:
      if (v.type != JsonType::Int)
        return ctx.Error(v, fmt::format("expected an integer, found {}", Found(v)));
      // The bounds are tested on the 64-bit value, before setInt hands it to the field's own type.
      // With bounds 0..255, a value of 300 is reported instead of being cut down.
      if (v.integer < t.minInt || v.integer > t.maxInt)
        return ctx.Error(
            v, fmt::format("{} is out of range for this field ({}..{})", v.integer, t.minInt, t.maxInt));
      t.setInt(field, v.integer);
      return;
    case FieldKind::Float:
      if (!v.isNumber()) return ctx.Error(v, fmt::format("expected a number, found {}", Found(v)));
      // The largest float is about 3.403e38, so this limit stops a number such as 1e39 before it
      // is narrowed. Fields that are not float skip the test.
      if (*t.cppType == typeid(float) && std::fabs(v.number) > 3.4e38)
        return ctx.Error(v, "the number is out of range for a float");
      t.setFloat(field, v.number);
      return;
    case FieldKind::String:
      if (v.type != JsonType::String)
        return ctx.Error(v, fmt::format("expected a string, found {}", Found(v)));
      *static_cast<std::string*>(field) = v.text;
      return;
    case FieldKind::Enum: {
      const EnumInfo* e = TypeRegistry::FindEnum(std::type_index(*t.cppType));
      if (!e) return ctx.Error(v, "this field's enum type is not registered (a bug: call RegisterEnum)");
      int64_t value = 0;
      if (v.type == JsonType::String) {
        if (!e->Find(v.text, value))
          return ctx.Error(v,
                           fmt::format("\"{}\" is not a value of {} ({})", v.text, e->name, EnumChoices(*e)));
      } else if (v.type == JsonType::Int) {
        // A number must be one of the registered values. If an enum has only 1 and 2, then 3 is
        // refused, even though it could be a combination of both.
        if (!e->NameOf(v.integer))
          return ctx.Error(v,
                           fmt::format("{} is not a value of {} ({})", v.integer, e->name, EnumChoices(*e)));
        value = v.integer;
      } else {
        return ctx.Error(
            v, fmt::format("expected a value of {} by name or number, found {}", e->name, Found(v)));
      }
      t.setInt(field, value);
      return;
    }
    case FieldKind::Vector2: {
      float f[2];
      if (ReadFloats(v, 2, 2, f, "Vec2", ctx)) *static_cast<Vec2*>(field) = Vec2(f[0], f[1]);
      return;
    }
    case FieldKind::Vector3: {
      float f[3];
      if (ReadFloats(v, 3, 3, f, "Vec3", ctx)) *static_cast<Vec3*>(field) = Vec3(f[0], f[1], f[2]);
      return;
    }
    case FieldKind::Vector4: {
      float f[4];
      if (ReadFloats(v, 4, 4, f, "Vec4", ctx)) *static_cast<Vec4*>(field) = Vec4(f[0], f[1], f[2], f[3]);
      return;
    }
    case FieldKind::Rotation: {
      // Files hold rotations as three Euler angles in degrees, while the field holds a quaternion.
      float f[3];
      if (ReadFloats(v, 3, 3, f, "rotation (Euler degrees)", ctx))
        *static_cast<Quat*>(field) = EulerToQuat(Vec3(f[0], f[1], f[2]));
      return;
    }
    case FieldKind::Color: {
      // "#rrggbb" has seven characters and "#rrggbbaa" nine, so "#fff" with its four is refused on
      // length alone.
      if (v.type == JsonType::String) {
        Color c;
        // Scene files spell colours with two digits per channel only.
        if ((v.text.size() != 7 && v.text.size() != 9) || !ParseHexColor(v.text, c))
          return ctx.Error(v, fmt::format("\"{}\" is not a colour; write \"#rrggbb\", \"#rrggbbaa\" or "
                                          "[r, g, b, a]",
                                          v.text));
        *static_cast<Color*>(field) = c;
        return;
      }
      // Starting from ones makes a three-number colour opaque: [0.2, 0.4, 0.6] leaves the fourth
      // slot at 1.
      float f[4] = {1, 1, 1, 1};
      if (ReadFloats(v, 3, 4, f, "colour", ctx)) *static_cast<Color*>(field) = Color(f[0], f[1], f[2], f[3]);
      return;
    }
    case FieldKind::Array: {
      if (v.type != JsonType::Array)
        return ctx.Error(v, fmt::format("expected an array, found {}", Found(v)));
      // The field must have its new length before the elements are addressed. It takes the length
      // of the JSON array even if some elements then fail; those report their own errors and the
      // others are still read.
      t.resize(field, v.items.size());
      for (size_t i = 0; i < v.items.size(); ++i) ReadField(*t.element, t.at(field, i), v.items[i], ctx);
      return;
    }
    case FieldKind::Record: {
      if (!v.isObject())
        return ctx.Error(
            v, fmt::format("a {} is written as an object {{ ... }}, found {}", FieldTypeName(t), Found(v)));
      RecordReader r(v, ctx);
      // The visit has to come before ReportUnused, because it is what marks the known keys.
      t.visit(field, r);
      r.ReportUnused(FieldTypeName(t));
      return;
    }
    case FieldKind::Ref: ReadRef(t, field, v, ctx); return;
    case FieldKind::TemplateLink: {
      auto& out = *static_cast<TemplateRef*>(field);
      if (v.type == JsonType::Null) {
        out.reset();
        return;
      }
      const JsonNode* path = v.Find("template");
      // The object must hold the single key "template"; an extra key is refused, not ignored.
      if (!v.isObject() || !path || v.items.size() != 1)
        return ctx.Error(v, "a template is written as {\"template\": \"templates/name.json\"}");
      if (path->type != JsonType::String)
        return ctx.Error(*path, fmt::format("expected a file name, found {}", Found(*path)));
      std::string error;
      TemplateRef loaded = ctx.LoadTemplate(path->text, error);
      if (!loaded) {
        // When the context gives no template and no error text, nothing is reported here. In
        // either case the field keeps its former link.
        if (!error.empty()) ctx.Error(*path, error);
        return;
      }
      out = std::move(loaded);
      return;
    }
    case FieldKind::Asset: {
      if (v.type != JsonType::String)
        return ctx.Error(v, fmt::format("a {} is written as its name, found {}", t.assetKind, Found(v)));
      std::string error;
      // The asset type resolves its own names and may explain a failure; the general message is
      // used only when it leaves the error empty.
      if (!t.fromName(v.text, field, error))
        ctx.Error(v, error.empty() ? fmt::format("no {} named \"{}\"", t.assetKind, v.text) : error);
      return;
    }
    case FieldKind::Binding: ReadBinding(*static_cast<Binding*>(field), v, ctx); return;
  }
}

// Produces the forms that ReadField accepts: names for enums, paths for references, null for empty
// links. It has no error channel, so a value without a better form falls back to a number or null.
JsonNode WriteField(const FieldType& t, const void* field) {
  switch (t.kind) {
    case FieldKind::Bool: return JsonBool(*static_cast<const bool*>(field));
    case FieldKind::Int: return JsonInt(t.getInt(field));
    case FieldKind::Float: {
      double d = t.getFloat(field);
      // Floats print with the digits a float needs, so 0.1f reads back as "0.1".
      if (*t.cppType == typeid(float)) return JsonFloat(std::stod(fmt::format("{}", static_cast<float>(d))));
      return JsonFloat(d);
    }
    case FieldKind::String: return JsonString(*static_cast<const std::string*>(field));
    case FieldKind::Enum: {
      int64_t v = t.getInt(field);
      const EnumInfo* e = TypeRegistry::FindEnum(std::type_index(*t.cppType));
      const std::string* name = e ? e->NameOf(v) : nullptr;
      // A value without a registered name is written as its number, which keeps it visible in the
      // output.
      return name ? JsonString(*name) : JsonInt(v);
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4:
    case FieldKind::Rotation:
    case FieldKind::Color: {
      // Four slots fit the largest of these kinds, and n says how many are written. A colour is
      // written with all four numbers, also when it was read from hex text or from three numbers.
      float f[4];
      int n = 0;
      if (t.kind == FieldKind::Vector2) {
        auto v = *static_cast<const Vec2*>(field);
        f[0] = v.x, f[1] = v.y, n = 2;
      } else if (t.kind == FieldKind::Vector3) {
        auto v = *static_cast<const Vec3*>(field);
        f[0] = v.x, f[1] = v.y, f[2] = v.z, n = 3;
      } else if (t.kind == FieldKind::Vector4) {
        auto v = *static_cast<const Vec4*>(field);
        f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w, n = 4;
      } else if (t.kind == FieldKind::Rotation) {
        // Many angle triples describe one rotation, so the numbers can differ from those that were
        // read: -90 degrees about one axis can come back as 270.
        Vec3 e = QuatToEuler(*static_cast<const Quat*>(field));
        f[0] = e.x, f[1] = e.y, f[2] = e.z, n = 3;
      } else {
        auto c = *static_cast<const Color*>(field);
        f[0] = c.r, f[1] = c.g, f[2] = c.b, f[3] = c.a, n = 4;
      }
      JsonNode a = JsonArray();
      // Going through the float's shortest text keeps the output short. Widening 0.1f directly to
      // double would give 0.10000000149011612 instead of 0.1.
      for (int i = 0; i < n; ++i) a.items.push_back(JsonFloat(std::stod(fmt::format("{}", f[i]))));
      return a;
    }
    case FieldKind::Array: {
      JsonNode a = JsonArray();
      // The accessors take non-const pointers; the cast is only for their sake, as the elements
      // are just read. The record case below does the same.
      void* p = const_cast<void*>(field);
      for (size_t i = 0, n = t.size(field); i < n; ++i) a.items.push_back(WriteField(*t.element, t.at(p, i)));
      return a;
    }
    case FieldKind::Record: {
      JsonNode o = JsonObject();
      RecordWriter w(o);
      t.visit(const_cast<void*>(field), w);
      return o;
    }
    case FieldKind::Ref: {
      // A reference is held as an id, so its object is looked up now; if none is found, null is
      // written.
      Object* target = Object::Resolve(t.getId(field));
      if (!target) return JsonNull();
      if (auto* o = dynamic_cast<SceneObject*>(target)) return JsonString(ObjectPath(*o));
      // The cast is unchecked: a resolved target that is not a SceneObject is taken to be a
      // Component.
      auto* c = static_cast<Component*>(target);
      // In a Ref<Transform> field the bare object path is enough, because ReadRef picks the
      // object's transform when no component is named.
      if (c == c->gameObject()->transform() && !t.refToObject && t.refType() == &Transform::StaticType())
        return JsonString(ObjectPath(*c->gameObject()));
      // The component's actual type is written, not the field's, giving for example
      // "Map/Door#Hinge". ReadRef accepts it because it allows types derived from the one the
      // field asks for.
      return JsonString(ObjectPath(*c->gameObject()) + "#" + c->GetType().name);
    }
    case FieldKind::TemplateLink: {
      const auto& ref = *static_cast<const TemplateRef*>(field);
      if (!ref) return JsonNull();
      JsonNode o = JsonObject();
      JsonSet(o, "template", JsonString(ref->name()));
      return o;
    }
    case FieldKind::Asset: return JsonString(t.toName(field));
    case FieldKind::Binding: {
      const auto& b = *static_cast<const Binding*>(field);
      // A binding with no target, component or operation becomes null, which ReadBinding turns
      // back into a default Binding.
      if (!b.target.id().valid() && b.component.empty() && b.operation.empty()) return JsonNull();
      JsonNode o = JsonObject();
      JsonSet(o, "target", WriteField(FieldTypeOf<Ref<SceneObject>>(), &b.target));
      JsonSet(o, "component", JsonString(b.component));
      JsonSet(o, "operation", JsonString(b.operation));
      // The case numbers follow the order of the alternatives in the argument's variant: bool,
      // int, float, string from 1 on. Reordering them there without changing this switch would
      // make std::get throw or fail to compile. Index 0 writes no "argument" key.
      switch (b.argument.index()) {
        case 1: JsonSet(o, "argument", JsonBool(std::get<bool>(b.argument))); break;
        case 2: JsonSet(o, "argument", JsonInt(std::get<int>(b.argument))); break;
        case 3:
          JsonSet(o, "argument", JsonFloat(std::stod(fmt::format("{}", std::get<float>(b.argument)))));
          break;
        case 4: JsonSet(o, "argument", JsonString(std::get<std::string>(b.argument))); break;
        default: break;
      }
      return o;
    }
  }
  return JsonNull();
}

}  // namespace dw

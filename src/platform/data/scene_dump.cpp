/*
 * Builds a JSON tree from live scene objects and writes it out as text. DumpObject goes down the
 * transform hierarchy depth first: it stores an object's own settings, transform and components,
 * then calls itself for the children. For each component, the field function found in TypeRegistry
 * drives a visitor that puts each field it reports into the component's node. Tag, layer, active
 * and enabled are written only when they differ from the value tested here, so a missing key
 * stands for that value.
 */
#include "platform/data/scene_dump.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/data/field_io.h"
#include "platform/data/registry.h"

namespace dw {

namespace {
class DumpVisitor : public FieldVisitor {
 public:
  explicit DumpVisitor(JsonNode& out) : out_(out) {}
  void Field(const char* name, const FieldType& type, void* value) override {
    JsonSet(out_, name, WriteField(type, value));
  }

 private:
  JsonNode& out_;
};

// Each float is printed in its shortest form and parsed back as a double. Widening it directly
// would show its binary error: 0.1f would come out as 0.10000000149 instead of 0.1.
JsonNode Vec3Node(Vec3 v) {
  JsonNode a = JsonArray();
  for (int i = 0; i < 3; ++i) a.items.push_back(JsonFloat(std::stod(fmt::format("{}", v[i]))));
  return a;
}

// Angles come back from the rotation with float noise (30.000002, -0.0); a ten-thousandth of a
// degree is far below anything visible, and the dump reads as it was written.
JsonNode AnglesNode(Vec3 v) {
  JsonNode a = JsonArray();
  for (int i = 0; i < 3; ++i) {
    double d = std::round(static_cast<double>(v[i]) * 1e4) / 1e4;
    // -0.0 == 0.0 holds, so this also drops the minus sign. An angle of 359.99997 has just been
    // rounded to 360 and becomes 0 here.
    if (d == 0.0 || d == 360.0) d = 0.0;
    a.items.push_back(JsonFloat(d));
  }
  return a;
}
}  // namespace

JsonNode DumpComponent(const Component& c) {
  JsonNode n = JsonObject();
  JsonSet(n, "type", JsonString(c.GetType().name));
  if (!c.enabled()) JsonSet(n, "enabled", JsonBool(false));
  DumpVisitor v(n);
  // The field function takes a mutable component, hence the cast. A type without one yields just
  // its type and, when disabled, the enabled flag.
  if (ComponentFieldsFn fields = TypeRegistry::FieldsOf(c.GetType())) fields(const_cast<Component&>(c), v);
  return n;
}

JsonNode DumpObject(const SceneObject& o) {
  JsonNode n = JsonObject();
  JsonSet(n, "name", JsonString(o.name()));
  if (o.tag() != "Untagged") JsonSet(n, "tag", JsonString(o.tag()));
  if (o.layer() != 0) JsonSet(n, "layer", JsonInt(o.layer()));
  if (!o.activeSelf()) JsonSet(n, "active", JsonBool(false));
  const Transform& t = *o.transform();
  JsonNode tn = JsonObject();
  JsonSet(tn, "position", Vec3Node(t.localPosition()));
  JsonSet(tn, "rotation", AnglesNode(t.localEulerAngles()));
  JsonSet(tn, "scale", Vec3Node(t.localScale()));
  JsonSet(n, "transform", std::move(tn));
  JsonNode comps = JsonArray();
  for (const Component* c : o.components()) {
    // The transform already has its own key, so it is listed among the components only when its
    // type has registered fields.
    if (c == o.transform() && TypeRegistry::FieldsOf(c->GetType()) == nullptr) continue;
    comps.items.push_back(DumpComponent(*c));
  }
  if (!comps.items.empty()) JsonSet(n, "components", std::move(comps));
  if (t.childCount() > 0) {
    JsonNode children = JsonArray();
    for (const Transform* child : t.children()) children.items.push_back(DumpObject(*child->gameObject()));
    JsonSet(n, "children", std::move(children));
  }
  return n;
}

std::string DumpObjects(const std::vector<SceneObject*>& roots) {
  JsonNode doc = JsonObject();
  JsonNode objects = JsonArray();
  for (const SceneObject* r : roots) objects.items.push_back(DumpObject(*r));
  JsonSet(doc, "objects", std::move(objects));
  return WriteJson(doc);
}

std::string DumpScene(const Engine& engine) { return DumpObjects(engine.roots()); }

}  // namespace dw

#include "platform/tween/color_target.h"

#include <memory>
#include <vector>

#include "platform/core/scene_object.h"

namespace dw {
namespace {
std::vector<std::unique_ptr<ColorTargets::Access>>& Registry() {
  static std::vector<std::unique_ptr<ColorTargets::Access>> registry;
  return registry;
}
}  // namespace

void ColorTargets::Register(const TypeInfo& type, Getter get, Setter set) {
  for (auto& a : Registry()) {
    if (a->type == &type) {
      a->get = std::move(get);
      a->set = std::move(set);
      return;
    }
  }
  auto a = std::make_unique<Access>();
  a->type = &type;
  a->get = std::move(get);
  a->set = std::move(set);
  Registry().push_back(std::move(a));
}

const ColorTargets::Access* ColorTargets::Find(const TypeInfo& type) {
  for (const TypeInfo* t = &type; t; t = t->base)
    for (auto& a : Registry())
      if (a->type == t) return a.get();
  return nullptr;
}

Component* ColorTargets::FindOn(const SceneObject& object) {
  for (Component* c : object.components())
    if (Find(c->GetType())) return c;
  return nullptr;
}

}  // namespace dw

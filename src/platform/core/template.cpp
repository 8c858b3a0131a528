/*
 * Owns a template's objects and builds their tree. Each new object is stored in objects_, then
 * linked under its parent's transform or listed in roots_.
 */
#include "platform/core/template.h"

#include "platform/core/log.h"

namespace dw {

Template::Template(std::string name) : name_(std::move(name)) {}

Template::~Template() {
  // Children first, so no object outlives its parent's transform.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

SceneObject* Template::CreateObject(std::string name, SceneObject* parent) {
  if (parent && parent->owner_ != this) {
    Log("Template {}: the parent of {} belongs to another template", name_, name);
    parent = nullptr;
  }
  auto* o = new SceneObject(std::move(name), nullptr, this);
  // Read before the append, so it is the object's own index: 0 for the first.
  o->storeIndex_ = objects_.size();
  objects_.emplace_back(o);
  if (parent) o->transform_->Attach(parent->transform_, -1);
  else roots_.push_back(o);
  return o;
}

}  // namespace dw

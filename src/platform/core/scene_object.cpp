/*
 * Builds an object around its Transform, then adds, finds and frees its components. The
 * constructor puts the Transform first in the list, and a Transform subclass added later takes
 * over that slot and transform_ together. With an engine set, activation and new components are
 * passed on to it; without one, only the object's own flag and list change.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace dw {

SceneObject::SceneObject(std::string name, Engine* engine, Template* owner, bool withTransform)
    : name_(std::move(name)), engine_(engine), owner_(owner) {
  if (!withTransform) return;
  transform_ = new Transform();
  transform_->object_ = this;
  transform_->hooks_ = Transform::StaticType().hooks;
  components_.push_back(transform_);
}

SceneObject::~SceneObject() {
  // Reverse order deletes the Transform in slot 0 after the components added behind it.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
}

void SceneObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void SceneObject::SetActive(bool active) {
  if (engine_) engine_->SetObjectActive(this, active);
  else activeSelf_ = active;
}

Component* SceneObject::AddComponentOfType(const TypeInfo& type) {
  Component* c = type.create ? type.create() : nullptr;
  if (!c) {
    Log("AddComponent: {} cannot be created", type.name);
    return nullptr;
  }
  c->object_ = this;
  c->hooks_ = type.hooks;
  if (type.IsA(Transform::StaticType())) {
    // A specialised transform takes the place of the plain one, keeping pose and links.
    auto* t = static_cast<Transform*>(c);
    Transform* old = transform_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    // Swapping in place keeps this object's position among its siblings.
    if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
    t->children_ = std::move(old->children_);
    for (Transform* ch : t->children_) ch->parent_ = t;
    components_[0] = t;
    transform_ = t;
    // By now the parent's list, the children, slot 0 and transform_ all point to t, so none is
    // left holding the freed pointer.
    delete old;
    t->MarkDirty();
  } else {
    components_.push_back(c);
  }
  if (engine_) engine_->OnComponentAdded(c);
  return c;
}

Component* SceneObject::GetComponentOfType(const TypeInfo& type) const {
  for (Component* c : components_)
    if (c->GetType().IsA(type)) return c;
  return nullptr;
}

}  // namespace dw

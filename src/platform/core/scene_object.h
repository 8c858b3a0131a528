#pragma once
// SceneObject: a named node of the scene with a tag, a layer, an active flag, a Transform and an
// ordered list of components. Objects are made by Engine::CreateObject, Instantiate or a
// Template, and destroyed with Destroy (at the end of the frame).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace dw {

class Engine;
class Template;

class SceneObject : public Object {
 public:
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0..31 (values outside are clamped).
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// True when this object and all its ancestors are active (never for template objects).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates (Awake/OnEnable, synchronously, parents first) or deactivates (OnDisable, routines
  /// end) this object and its active descendants.
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  /// The engine running this object; null for objects of a template.
  Engine* engine() const { return engine_; }
  bool isTemplateObject() const { return owner_ != nullptr; }
  /// True once Destroy was called on it (it still exists until the end of the frame).
  bool isDestroyQueued() const { return destroyQueued_; }

  /// Adds a component. On an active object its Awake and OnEnable run at once. Adding a
  /// Transform subclass (a RectTransform) replaces the plain Transform.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponentOfType(T::StaticType()));
  }
  /// Adds a component of a registered type (null when the type is abstract).
  Component* AddComponentOfType(const TypeInfo& type);

  /// The first component of type T (or derived), or null.
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (T* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  /// Searches this object, then its descendants depth first (inactive ones only when asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplateObject()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o;
         o = o->transform_->parent() ? o->transform_->parent()->gameObject() : nullptr)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// The first component whose type is (or derives from) `type`.
  Component* GetComponentOfType(const TypeInfo& type) const;

  /// Components in list order; the Transform is first.
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Template;
  /// Without a transform, the caller adds one as the first component (copies bring their own).
  SceneObject(std::string name, Engine* engine, Template* owner, bool withTransform = true);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplateObject()) return;
    for (Component* c : components_)
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void InsertComponent(Component* c);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
  bool surviveSceneChange_ = false;
  Engine* engine_ = nullptr;
  Template* owner_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<Component*> components_;  // owned
  size_t storeIndex_ = 0;               // position in the owner's object list
};

}  // namespace dw

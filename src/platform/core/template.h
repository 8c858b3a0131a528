#pragma once
// Template: a tree of objects that is not part of the running scene (no lifecycle, never
// active in the hierarchy), copied into the scene by Engine::Instantiate. Refs inside a template
// that point at its own objects are rebound to the copies; Refs to anything else are kept.
// Scene files and template files load into Templates; code can build them directly:
//
//   auto key = std::make_shared<dw::Template>("key");
//   dw::SceneObject* root = key->CreateObject("Key");
//   root->AddComponent<Pickup>()->owner = root;

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"

namespace dw {

class Template {
 public:
  explicit Template(std::string name = {});
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  /// Name for log lines (usually the file the template came from).
  const std::string& name() const { return name_; }
  /// Creates an object in this template, under `parent` (also of this template) or as a root.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// The first root (a template file has exactly one; a scene may have many).
  SceneObject* root() const { return roots_.empty() ? nullptr : roots_.front(); }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  /// Number of objects in the template.
  size_t size() const { return objects_.size(); }

 private:
  friend class Engine;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace dw

#pragma once
// NavMeshSurface: put on a map's root object, it bakes a navigation mesh the first time the map
// becomes active from the geometry the registered NavGeometrySources find under that object on a
// layer in `layerMask` (the runner registers the static colliders and the navigation-static
// renderers), with the project's agent size (NavigationSettings). When the navigation system has
// a baked-mesh folder, the mesh comes from <folder>/<map>.navmesh instead (the map is this
// object's name) if that file was baked from the same geometry and settings; otherwise it is
// baked as above and one log line says so.
// The mesh lives as long as the map and follows its activation: while the map is inactive (or
// this component is disabled) no agent walks on it, and it is there again, unchanged, when the
// map comes back.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/math/math.h"

namespace dw {

class NavigationSystem;
namespace detail {
struct NavMeshData;
}

class NavMeshSurface : public Component {
  DW_COMPONENT(NavMeshSurface, Component)
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;
  /// Copies the fields only; the copy bakes its own mesh when it becomes active.
  NavMeshSurface(const NavMeshSurface& other);

  /// Layers whose geometry is baked (every layer by default).
  LayerMask layerMask = LayerMask::Everything();

  template <class V>
  void Fields(V& v) {
    v("layerMask", layerMask);
  }

  /// Bakes again now from the geometry as it stands; agents on the mesh carry on from where
  /// they are. False, with one log line saying why, when nothing walkable came out (the map then
  /// has no mesh).
  bool Bake();
  /// True once a bake produced a mesh.
  bool hasMesh() const { return data_ != nullptr; }
  /// True while agents can walk on the mesh: baked, this component enabled, its object active.
  bool isLive() const { return live_; }
  /// Polygons of the mesh (0 without one).
  int polygonCount() const;
  /// Wall-clock seconds the last bake (or load of the shipped mesh) took.
  double lastBakeSeconds() const { return bakeSeconds_; }
  /// True when the mesh came from the shipped file rather than a bake.
  bool loadedFromFile() const { return fromFile_; }
  /// The name of the shipped file of this map: "<object name>.navmesh".
  std::string meshFileName() const;
  /// Hash of the geometry and settings of the last bake or load (0 before).
  uint64_t bakeKey() const { return key_; }
  /// Writes the mesh to `<folder>/<meshFileName()>`; false with `error` set without a mesh or
  /// when the file cannot be written.
  bool WriteMeshFile(const std::string& folder, std::string& error) const;
  /// "" when `<folder>/<meshFileName()>` holds a mesh of the map's geometry and settings as they
  /// are now, else why not.
  std::string CheckMeshFile(const std::string& folder) const;
  /// The point of the mesh nearest to `position` within `maxDistance` units along each axis;
  /// false when there is none (or no mesh).
  bool SamplePosition(Vec3 position, float maxDistance, Vec3& hit) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The baked mesh and its query (null without a mesh); for agents and the debug overlay.
  detail::NavMeshData* data() const { return data_.get(); }

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;
  std::unique_ptr<detail::NavMeshData> data_;
  double bakeSeconds_ = 0.0;
  uint64_t key_ = 0;
  bool fromFile_ = false;
  bool baked_ = false;  // a bake was tried since the object first came alive
  bool live_ = false;
  int listIndex_ = -1;
};

}  // namespace dw

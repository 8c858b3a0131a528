#pragma once
// NavMeshSurface: put on a map's root object, it bakes a navigation mesh the first time the map
// becomes active from the geometry the registered NavGeometrySources find under that object on a
// layer in `layerMask` (the runner registers the static colliders and the navigation-static
// renderers), with the project's agent size (NavigationSettings).
// The mesh lives as long as the map and follows its activation: while the map is inactive (or
// this component is disabled) no agent walks on it, and it is there again, unchanged, when the
// map comes back.

#include <cstdint>
#include <memory>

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
  /// Wall-clock seconds the last bake took.
  double lastBakeSeconds() const { return bakeSeconds_; }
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
  bool baked_ = false;  // a bake was tried since the object first came alive
  bool live_ = false;
  int listIndex_ = -1;
};

}  // namespace dw

#pragma once
// MeshFilter: which mesh an object shows (drawn by the MeshRenderer on the same object).

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace dw {

class MeshFilter : public Component {
  DW_COMPONENT(MeshFilter, Component)
 public:
  /// The shape; null draws nothing.
  MeshPtr mesh;

  template <class V>
  void Fields(V& v) {
    v("mesh", mesh);
  }
};

}  // namespace dw

#pragma once
// MoveEnemy: a monster that walks to one fixed point on the navigation mesh.

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"

namespace game {

class MoveEnemy : public dw::Component {
  DW_COMPONENT(MoveEnemy, dw::Component)
 public:
  /// Where it walks to.
  dw::Ref<dw::Transform> point;

  template <class V>
  void Fields(V& v) {
    v("point", point);
  }

  void Start() override;
  /// Sets the agent's destination to point's position every frame.
  void Update() override;

 private:
  dw::Ref<dw::NavMeshAgent> agent_;
};

}  // namespace game

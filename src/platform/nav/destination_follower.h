#pragma once
// DestinationFollower: every frame, while enabled on an active object, hands the agent on its
// object (a PathAgent or NavMeshAgent) the world position of `target` as its destination. With
// no target (or a destroyed one) it hands nothing and the agent keeps its last destination.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace dw {

class NavAgent;
class NavigationSystem;

class DestinationFollower : public Component {
  DW_COMPONENT(DestinationFollower, Component)
 public:
  DestinationFollower() = default;
  /// Copies the fields; the copy finds the agent on its own object.
  DestinationFollower(const DestinationFollower& other) : Component(other), target(other.target) {}

  /// Where the agent goes.
  Ref<Transform> target;

  template <class V>
  void Fields(V& v) {
    v("target", target);
  }

  /// The agent fed, or null when the object has none.
  NavAgent* agent() const { return agent_.Get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  void HandOver();

  NavigationSystem* system_ = nullptr;
  Ref<NavAgent> agent_;
  bool loggedNoAgent_ = false;
  int listIndex_ = -1;
};

}  // namespace dw

#pragma once
// NavMeshAgent: an agent walked to a destination that code sets (SetDestination), at `speed`.
// See nav_agent.h for how it walks.

#include "platform/nav/nav_agent.h"

namespace dw {

class NavMeshAgent : public NavAgent {
  DW_COMPONENT(NavMeshAgent, NavAgent)
 public:
  /// Top speed, in units per second.
  float speed = 3.5f;
  /// How fast it turns towards where it walks, in degrees per second; 0 turns at once.
  float angularSpeed = 120.0f;
  /// How fast it gains and sheds speed, in units per second²; 0 changes speed at once.
  float acceleration = 8.0f;
  /// It stops this far before the end of its path, in units.
  float stoppingDistance = 0.0f;
  /// Whether it turns towards where it walks at all.
  bool updateRotation = true;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("stoppingDistance", stoppingDistance);
    v("updateRotation", updateRotation);
  }

  void SetSpeed(float s) { speed = s; }

 protected:
  Motion motion() const override {
    return {speed, acceleration, angularSpeed, stoppingDistance, true, updateRotation};
  }
};

}  // namespace dw

#pragma once
// PathAgent: the agent monsters walk with. A destination follower on the same object feeds
// it the position of a target every frame; game code switches `canMove`, the enabled flag and
// `maxSpeed` (raised when the monster starts to run). See nav_agent.h for how it walks.

#include "platform/nav/nav_agent.h"

namespace dw {

class PathAgent : public NavAgent {
  DW_COMPONENT(PathAgent, NavAgent)
 public:
  /// Top speed, in units per second.
  float maxSpeed = 3.5f;
  /// How fast it gains and sheds speed, in units per second²; 0 changes speed at once.
  float acceleration = 8.0f;
  /// How fast it turns towards where it walks, in degrees per second; 0 turns at once.
  float rotationSpeed = 360.0f;
  /// Whether it turns towards where it walks at all.
  bool enableRotation = true;
  /// False holds it where it stands (its destination is kept); true lets it walk on.
  bool canMove = true;
  /// It stops this far before the end of its path, in units.
  float endReachedDistance = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("maxSpeed", maxSpeed);
    v("acceleration", acceleration);
    v("rotationSpeed", rotationSpeed);
    v("enableRotation", enableRotation);
    v("canMove", canMove);
    v("endReachedDistance", endReachedDistance);
  }

  void SetMaxSpeed(float speed) { maxSpeed = speed; }
  void SetCanMove(bool can) { canMove = can; }

 protected:
  Motion motion() const override {
    return {maxSpeed, acceleration, rotationSpeed, endReachedDistance, canMove, enableRotation};
  }
};

}  // namespace dw

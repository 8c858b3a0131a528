#pragma once
// Explosion: a prop that bursts into small cubes when it lands on the floor (a collider named
// "Floor" enters its trigger) or when T goes down. The object goes; cubesInRow³ cubes of cubeSize
// with rigid bodies take its place, and every body around is blown away from its position.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {
class Collider;
}

namespace game {

class Explosion : public dw::Component {
  DW_COMPONENT(Explosion, dw::Component)
 public:
  /// Edge of one piece in units (also its mass in kilograms).
  float cubeSize = 0.2f;
  /// Pieces along each edge of the burst.
  int32_t cubesInRow = 5;
  /// Half the burst's edge: cubeSize × cubesInRow / 2 (set before the first frame).
  float cubesPivotDistance = 0.0f;
  /// The burst's corner offset from the object's position (set before the first frame).
  dw::Vec3 cubesPivot{0.0f};
  /// Strength of the blast at its centre.
  float explosionForce = 50.0f;
  /// Reach of the blast in units.
  float explosionRadius = 4.0f;
  /// How far below the centre the blast seems to come from, so it lifts.
  float explosionUpward = 0.4f;

  template <class V>
  void Fields(V& v) {
    v("cubeSize", cubeSize);
    v("cubesInRow", cubesInRow);
    v("cubesPivotDistance", cubesPivotDistance);
    v("cubesPivot", cubesPivot);
    v("explosionForce", explosionForce);
    v("explosionRadius", explosionRadius);
    v("explosionUpward", explosionUpward);
  }

  /// Works out cubesPivotDistance and cubesPivot.
  void Start() override;
  /// Bursts when T goes down.
  void Update() override;
  /// Bursts when a collider on an object named "Floor" enters.
  void OnTriggerEnter(dw::Collider& other) override;
  /// Hides the object, makes the pieces and blows every rigid body within explosionRadius away.
  void Explode();

 private:
  std::vector<dw::Collider*> nearby_;
};

}  // namespace game

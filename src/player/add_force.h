#pragma once
// AddForce: a pushable prop with a dynamic rigid body. The player walking into it shoves it along
// the world's forward axis; the drone flying into it knocks it away from the player, so a prop
// the drone hits always falls away from where the player stands.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace game {

class AddForce : public dw::Component {
  DW_COMPONENT(AddForce, dw::Component)
 public:
  /// The player pushes it.
  bool player = false;
  /// The drone pushes it.
  bool drone = false;
  /// Its own rigid body (found before the first frame).
  dw::Ref<dw::Rigidbody> rb;
  /// Strength of a push: units/s for the player's shove, N·s per unit of distance for the drone's.
  float force = 5.0f;

  template <class V>
  void Fields(V& v) {
    v("player", player);
    v("drone", drone);
    v("rb", rb);
    v("force", force);
  }

  /// rb = the object's own rigid body.
  void Start() override;
  /// "PropImpact" and the push: a velocity change of (0, 0, force) from the player (with
  /// player); an impulse of (own position - player's position) × force from the drone (with
  /// drone).
  void OnCollisionEnter(dw::Collision& collision) override;
};

}  // namespace game

/*
 * Answers a collision with an object tagged as glass by playing the breaking sound and switching
 * two of the glass's components.
 */
#include "player/sensor.h"

#include "core/pre_consts.h"
#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "player/pickup_helpers.h"

namespace game {

void Sensor::OnCollisionEnter(dw::Collision& collision) {
  dw::SceneObject* glass = collision.gameObject;
  if (!glass || !glass->CompareTag(PreConsts::TAG_GLASSES)) return;
  PlaySound(PreConsts::AUDIO_BROKENGLASS);
  // With its box off, the glass no longer blocks or triggers this again through that collider.
  if (dw::BoxCollider* box = glass->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
  if (dw::Animator* animator = glass->GetComponent<dw::Animator>()) animator->SetEnabled(true);
}

}  // namespace game

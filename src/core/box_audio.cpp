#include "core/box_audio.h"

#include "core/pre_consts.h"
#include "platform/physics/collider.h"

namespace game {

void BoxAudio::OnTriggerEnter(dw::Collider& other) {
  // The volume only tells the player apart; no sound is bound to it.
  if (!other.CompareTag(PreConsts::TAG_PLAYER)) return;
}

}  // namespace game

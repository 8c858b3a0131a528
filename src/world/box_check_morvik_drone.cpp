/*
 * Swaps the monster's two looks when something with the drone's tag enters; other colliders leave
 * the box armed.
 */
#include "world/box_check_morvik_drone.h"

#include "core/audio_manager.h"
#include "core/pre_consts.h"
#include "platform/physics/collider.h"

namespace game {

namespace {
constexpr float kVoiceVolume = 0.15f;
}  // namespace

void BoxCheckMorvikDrone::OnTriggerEnter(dw::Collider& other) {
  if (!other.gameObject()->CompareTag(PreConsts::TAG_DRONE)) return;
  if (dw::SceneObject* old = morvikOld) old->SetActive(false);
  if (dw::SceneObject* fresh = morvikNew) fresh->SetActive(true);
  if (AudioManager::ins) AudioManager::ins->SetSound(PreConsts::AUDIO_MorvikVoice, kVoiceVolume);
  // Deactivating the whole object keeps the swap from repeating until something activates it
  // again.
  gameObject()->SetActive(false);
}

}  // namespace game

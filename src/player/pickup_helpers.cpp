/*
 * Gives pick-ups and holders their shared steps, which cope with absent managers: the look-ups
 * return null and the sound and speech steps do nothing. A counter look-up returns a pointer to
 * the live entry, so what one item changes there is what the next one reads. Callers must test the
 * returned pointers before use.
 */
#include "player/pickup_helpers.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/sphere_collider.h"
#include "player/items.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kCopyScale = 10.0f;
}  // namespace

TheNumberOfItems* ItemCounter(TypeItem kind, const Items& item) {
  GameController* game = GameController::ins.Get();
  const int k = static_cast<int>(kind);
  // The enum value is used directly as the index: with 8 entries, kinds 0 to 7 pass and 8 is
  // logged. The controller is tested first because reading the size needs it.
  if (!game || k < 0 || static_cast<size_t>(k) >= game->theNumberOfItems.size()) {
    dw::Log("{}: needs item counter {}, GameController.theNumberOfItems has {}", item.name(), k,
            game ? game->theNumberOfItems.size() : 0);
    return nullptr;
  }
  return &game->theNumberOfItems[static_cast<size_t>(k)];
}

void PlaySound(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOther(sound);
}

GamePlayUI* GameHud() {
  UIManager* ui = UIManager::ins.Get();
  return ui ? ui->gamePlay.Get() : nullptr;
}

void SpeakLine(const std::string& subtitle, const char* clip) {
  // Subtitle and voice are independent, so a missing HUD does not silence the clip.
  if (GamePlayUI* hud = GameHud()) hud->UpdateTextSpeech(subtitle);
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOtherSoundSpeech(clip);
}

dw::SceneObject* PutDownCopy(const TheNumberOfItems& counter, const Items& holder, dw::Vec3 position,
                             dw::Vec3 euler) {
  if (!counter.itemTemplate) {
    dw::Log("{}: counter \"{}\" has no itemTemplate to put down", holder.name(), counter.name);
    return nullptr;
  }
  dw::SceneObject* copy = dw::Instantiate(*counter.itemTemplate, position, dw::EulerToQuat(euler));
  if (dw::SphereCollider* sphere = copy->GetComponent<dw::SphereCollider>()) sphere->SetEnabled(false);
  // The template's own scale is multiplied, not replaced: 0.5 becomes 5.
  copy->transform()->SetLocalScale(copy->transform()->localScale() * kCopyScale);
  copy->SetTag(PreConsts::TAG_UNTAGGED);
  return copy;
}

}  // namespace game

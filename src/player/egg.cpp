/*
 * Lays one held egg per use and reveals a key once enough are laid. IeSetActiveEggs takes the egg
 * from the counter and slides a visible copy into place, then Laid removes the copy and counts
 * down what is still needed.
 */
#include "player/egg.h"

#include "core/game_controller.h"
#include "core/objective_counters.h"
#include "core/pre_consts.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"
#include "player/pickup_helpers.h"
#include "ui/game_play_ui.h"

namespace game {

namespace {

const dw::Vec3 kCopyOffset{0.25f, 0.0f, 0.0f};
const dw::Vec3 kCopyTurn{90.0f, 0.0f, 0.0f};
constexpr double kLayDelay = 0.2;
constexpr float kSlide = -1.5f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kKeyTravel = 3.0f;
constexpr float kKeySeconds = 1.0f;

}  // namespace

void Egg::ReleaseEggsBirds() { StartRoutine(IeSetActiveEggs()); }

dw::Routine Egg::IeSetActiveEggs() {
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (!counter || counter->number <= 0) {
    PlaySound(PreConsts::AUDIO_NOTOPENDOORKEY);
    co_return;
  }
  counter->number -= 1;
  if (GamePlayUI* hud = GameHud()) hud->UpdateItemRight(static_cast<int>(typeItem));
  // The collider stays off from here until Laid, which keeps a second use from overlapping this
  // one.
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
  dw::Ref<dw::SceneObject> copy =
      PutDownCopy(*counter, *this, transform()->position() + kCopyOffset, kCopyTurn);

  co_await dw::Wait(kLayDelay);
  dw::SceneObject* laid = copy.Get();
  // The copy may be missing or gone after the wait. The egg has already been spent, so Laid is
  // still called to count it and turn the collider back on.
  if (!laid) {
    Laid(nullptr);
    co_return;
  }
  dw::Transform* path = laid->transform();
  dw::Tweens::MoveX(path, path->position().x + kSlide, kSlideSeconds).SetOwner(this).OnComplete([this, copy] {
    Laid(copy.Get());
  });
}

void Egg::Laid(dw::SceneObject* copy) {
  dw::Destroy(copy);
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(true);
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (!counter) return;
  counter->quantityToReach -= 1;
  // Only the step that reaches exactly 0 continues: a need of 3 goes 2, 1, 0, and the third egg
  // gives the reward.
  if (counter->quantityToReach != 0) return;
  // Switched off again for good, since the nest needs no more eggs.
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
  if (dw::SceneObject* sign = setAciveObj.Get()) sign->SetActive(false);
  GameController::ins->showRewards = true;
  PlaySound(PreConsts::AUDIO_CollectKey);
  if (dw::SceneObject* key = handKey.Get()) {
    key->SetActive(true);
    dw::Transform* t = key->transform();
    dw::Tweens::MoveX(t, t->position().x + kKeyTravel, kKeySeconds);
  }
}

}  // namespace game

/*
 * Saves the upgrade as owned, animates the HUD's icon and hides the picked object. The save comes
 * first and needs no HUD, so a missing HUD costs only the animation.
 */
#include "player/update_drone.h"

#include "core/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "player/pickup_helpers.h"
#include "ui/game_play_ui.h"

namespace game {

namespace {

constexpr float kGrowTo = 2.0f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kFlyDelay = 1.0f;
constexpr float kFlySeconds = 0.7f;
constexpr float kSettleTo = 1.2f;
constexpr float kSettleSeconds = 1.0f;

void FlyIcon(GamePlayUI& hud) {
  const size_t slot = static_cast<size_t>(TypeItem::UPDATEDRONE);
  // A slot past the end of imgItems gives an empty sprite instead of an out-of-range read.
  dw::SpriteRef sprite = slot < hud.imgItems.size() ? hud.imgItems[slot] : dw::SpriteRef();
  if (dw::Image* picked = hud.itemPickupUI.Get()) picked->sprite = sprite;
  dw::Image* icon = hud.itemFly.Get();
  if (!icon) return;
  icon->sprite = sprite;
  icon->gameObject()->SetActive(true);
  icon->SetNativeSize();
  dw::Transform* t = icon->transform();
  t->SetLocalScale(dw::Vec3(0.0f));
  t->SetLocalPosition(dw::Vec3(0.0f));
  dw::Tweens::LocalScale(t, kGrowTo, kGrowSeconds);
  const dw::Vec3 slotAt = hud.flyUpdateDrone ? hud.flyUpdateDrone->localPosition() : dw::Vec3(0.0f);
  // Held as a Ref and checked again on completion, because the icon may be gone when the move
  // ends, 1 + 0.7 = 1.7 s from now.
  dw::Ref<dw::SceneObject> shown = icon->gameObject();
  dw::Tweens::LocalMove(t, slotAt, kFlySeconds)
      .SetDelay(kFlyDelay)
      .SetEase(dw::Ease::OutExpo)
      .OnComplete([shown] {
        if (dw::SceneObject* o = shown.Get()) o->SetActive(false);
      });
  // Starts together with the move but would end at 2.0 s, so the icon is hidden at 1.7 s with the
  // scale still on its way to 1.2.
  dw::Tweens::LocalScale(t, kSettleTo, kSettleSeconds).SetDelay(kFlyDelay);
}

}  // namespace

void UpdateDrone::UpdateAccessoryDrone() {
  Prefs::SAVE_CAMUPDATEDRONE(1);
  if (GamePlayUI* hud = GameHud()) FlyIcon(*hud);
  gameObject()->SetActive(false);
}

}  // namespace game

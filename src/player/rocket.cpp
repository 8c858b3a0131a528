/*
 * Fires a launcher's rocket at the boss and settles the hit. The launch routine spends a carried
 * rocket, starts the hop and then just waits to hide the hit effect, while the hop's completion
 * callback runs the impact separately. The impact lowers the objective and either schedules the
 * counterattack or swaps the boss for its broken pieces.
 */
#include "player/rocket.h"

#include "core/objective_counters.h"
#include "core/pre_consts.h"
#include "platform/tween/tweens.h"
#include "player/pickup_helpers.h"
#include "ui/game_play_ui.h"

namespace game {

namespace {

constexpr float kJumpHeight = 0.25f;
constexpr double kHideHitAfter = 3.5;
constexpr double kCounterattackDelay = 2.0;
const dw::Vec3 kBreakImpulse{10.0f, 10.0f, 10.0f};

// Unassigned references are skipped, so a launcher can leave out optional scene objects.
void Show(const dw::Ref<dw::SceneObject>& object, bool on) {
  if (dw::SceneObject* o = object.Get()) o->SetActive(on);
}
void Show(const dw::Ref<dw::Transform>& t, bool on) {
  if (dw::Transform* transform = t.Get()) transform->gameObject()->SetActive(on);
}

}  // namespace

void Rocket::ReleaseRocket() { StartRoutine(IEHitRocketMap3()); }

dw::Routine Rocket::IEHitRocketMap3() {
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  // Refusing before anything changes leaves the launcher ready for a later try.
  if (!counter || counter->number <= 0) {
    PlaySound(PreConsts::AUDIO_NOTOPENDOORKEY);
    co_return;
  }
  if (TurtleController* boss = turtleController.Get()) {
    boss->idCanon = id;
    boss->StopAttackPlayer();
  }
  counter->number -= 1;
  if (GamePlayUI* hud = GameHud()) hud->UpdateItemRight(static_cast<int>(typeItem));

  // Neither this collider nor the tag cleared below is restored in this class, which makes the
  // launcher single-use.
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
  Show(bullet, true);
  gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  Show(vfxExplosion, true);
  PlaySound(PreConsts::AUDIO_RocketLaunch);

  dw::Transform* rocket = bullet.Get();
  dw::Transform* target = targetBullet.Get();
  if (rocket && target) {
    // Both ends are local positions, so the rocket reaches the hit point only if the two share a
    // parent.
    dw::Tweens::LocalJump(rocket, target->localPosition(), kJumpHeight, 1, timeMove)
        .SetEase(dw::Ease::OutQuad)
        .SetOwner(this)
        .OnComplete([this] { Hit(); });
  } else {
    // Without a rocket or target to animate, the impact comes at once, so the spent rocket still
    // counts.
    Hit();
  }
  // Timed from the launch: with timeMove 1 the effect goes at 4.5 s, which is 3.5 s after a hop's
  // impact.
  co_await dw::Wait(static_cast<double>(timeMove) + kHideHitAfter);
  Show(targetBullet, false);
}

void Rocket::Hit() {
  PlaySound(PreConsts::AUDIO_ExplosionRocket);
  Show(targetBullet, true);
  Show(bullet, false);
  Show(setAciveObj, true);
  for (const dw::Ref<dw::SceneObject>& object : setActiveCondition) Show(object, false);

  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (!counter) return;
  counter->quantityToReach -= 1;
  // With two hits needed, the first leaves 1 and brings the counterattack; the second leaves 0 and
  // falls through to the boss's end.
  if (counter->quantityToReach > 0) {
    StartRoutine(IeCounterattack());
    return;
  }
  Show(keyCardTurtle, true);
  Show(boxdiePlayer, false);
  if (TurtleController* boss = turtleController.Get()) boss->gameObject()->SetActive(false);
  Show(turtleBreak, true);
  for (const dw::Ref<dw::Rigidbody>& piece : rbTurtle)
    if (dw::Rigidbody* rb = piece.Get()) rb->AddForce(kBreakImpulse, dw::ForceMode::Impulse);
}

dw::Routine Rocket::IeCounterattack() {
  co_await dw::Wait(kCounterattackDelay);
  if (TurtleController* boss = turtleController.Get()) boss->AttackCanon();
}

}  // namespace game

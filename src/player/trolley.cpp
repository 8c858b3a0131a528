/*
 * Plays the roll as a routine: sound, motion and collider first, then, after the pause and only
 * with checkText, the upgrade and the spoken line.
 */
#include "player/trolley.h"

#include "core/pre_consts.h"
#include "core/prefs.h"
#include "player/pickup_helpers.h"

namespace game {

namespace {
constexpr double kRevealDelay = 0.5;
constexpr const char* kRevealLine = "墙上的凹处... 还有里面的东西.";
}  // namespace

void Trolley::ReleaseTrolley() { StartRoutine(IEReleaseTrolley()); }

dw::Routine Trolley::IEReleaseTrolley() {
  PlaySound(PreConsts::AUDIO_Trolley);
  if (dw::SplineFollower* follower = splineFollower.Get()) follower->Play();
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
  co_await dw::Wait(kRevealDelay);
  if (!checkText) co_return;
  // The saved flag gates the upgrade alone; the line below is spoken even when the upgrade is
  // already owned.
  if (Prefs::SAVE_CAMUPDATEDRONE() <= 0)
    if (dw::SceneObject* upgrade = updateDrone.Get()) upgrade->SetActive(true);
  SpeakLine(kRevealLine, PreConsts::AUDIO_voiceCharacter2);
}

}  // namespace game

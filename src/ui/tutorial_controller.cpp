/*
 * Moves a single visible guide along the footBloodPre list, with vtTutorial as the cursor. Changes
 * to one guide go through SetGuide, which checks the index and logs a bad one.
 */
#include "ui/tutorial_controller.h"

#include "platform/core/log.h"

namespace game {

namespace {
constexpr int kRewardedDoorGuide = 3;
}  // namespace

void TutorialController::Awake() { ins = this; }

void TutorialController::OnDestroy() {
  // A controller created later may already have taken ins, and that one must stay registered.
  if (ins.Get() == this) ins.Reset();
}

bool TutorialController::SetGuide(int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= footBloodPre.size()) {
    dw::Log("{}: no guide object {} ({} authored)", name(), index, footBloodPre.size());
    return false;
  }
  // An empty entry inside the list still counts as a guide and returns true.
  if (dw::SceneObject* o = footBloodPre[static_cast<size_t>(index)]) o->SetActive(active);
  return true;
}

void TutorialController::SetTutorials() {
  // Checked before anything changes: with 4 guides, step 2 may advance to 3, but at 3 the last
  // guide stays shown.
  if (vtTutorial + 1 >= static_cast<int>(footBloodPre.size())) {
    dw::Log("{}: SetTutorials past the last guide object ({} authored, at {})", name(), footBloodPre.size(),
            vtTutorial);
    return;
  }
  SetGuide(vtTutorial, false);
  vtTutorial += 1;
  SetGuide(vtTutorial, true);
}

void TutorialController::SetTutorialsEgg() { SetGuide(vtTutorial, false); }

void TutorialController::HideTutorials() { SetGuide(vtTutorial, false); }

void TutorialController::SetTutorialsAds() {
  if (static_cast<int>(footBloodPre.size()) <= kRewardedDoorGuide) {
    dw::Log("{}: SetTutorialsAds needs guide object {} ({} authored)", name(), kRewardedDoorGuide,
            footBloodPre.size());
    return;
  }
  for (const dw::Ref<dw::SceneObject>& guide : footBloodPre)
    if (dw::SceneObject* o = guide) o->SetActive(false);
  // vtTutorial is not moved here; a caller that wants HideTutorials to hide this guide has to set
  // it to 3.
  SetGuide(kRewardedDoorGuide, true);
}

}  // namespace game

/*
 * Turns segment values reported by the needle's animation into a multiplier and a lit segment,
 * both looked up in one table; stopping the animator leaves the last multiplier in rewardReceived.
 */
#include "ui/anim_rewards.h"

#include <array>
#include <cstdlib>

#include "platform/core/scene_object.h"
#include "ui/ui_manager.h"
#include "ui/win_ui.h"

namespace game {

namespace {
struct Segment {
  int reported;
  int multiplier;
  int highlight;
};
// The sign separates segments with equal multipliers: -4 and 4 both give 4, but light entries 2
// and 4.
constexpr std::array<Segment, 7> kSegments{{
    {-2, 2, 0},
    {-3, 3, 1},
    {-4, 4, 2},
    {-5, 5, 3},
    {4, 4, 4},
    {3, 3, 5},
    {2, 2, 6},
}};
}  // namespace

void AnimRewards::OnEnable() {
  if (dw::Animator* a = animator) a->SetEnabled(true);
}

void AnimRewards::Rewards(float rwLimit) {
  rewardLimit = rwLimit;
  for (const Segment& segment : kSegments) {
    // Small whole numbers are exact as floats, so equality works; an unlisted value changes only
    // rewardLimit.
    if (rwLimit != static_cast<float>(segment.reported)) continue;
    rewardReceived = segment.multiplier;
    ShowLightRw(segment.highlight);
    return;
  }
}

void AnimRewards::ShowLightRw(int value) {
  UIManager* manager = UIManager::ins;
  WinUI* win = manager ? manager->winUI.Get() : nullptr;
  if (!win) return;
  // An index outside the list turns every highlight off.
  for (size_t i = 0; i < win->rewardsPre.size(); ++i)
    if (dw::SceneObject* o = win->rewardsPre[i]) o->SetActive(static_cast<int>(i) == value);
}

void AnimRewards::ChooseRewards() {
  if (dw::Animator* a = animator) a->SetEnabled(false);
  for (const Segment& segment : kSegments)
    if (rewardReceived == segment.reported) {
      // Drops the sign, so -5 becomes 5; positive values stay unchanged.
      rewardReceived = std::abs(rewardReceived);
      return;
    }
}

}  // namespace game

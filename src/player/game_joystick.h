#pragma once
// GameJoystick: the HUD's movement stick with the game's hooks. A finger taking the stick sways
// the remote control in the player's hand (its TweenAnimation switched on) and starts the
// footstep loop "Step" unless the drone is being steered; letting go stops both. While no finger
// holds it, the Move action (keys, pad) drives it exactly as a finger would, hooks included.
// Before the first chapter is won (Prefs::LEVEL() 0) its background shows from the start until
// the first release. It also tells the action map whether the game is being played (the HUD up
// with no popup over it), which decides whether the arrow keys walk or move UI focus.

#include "platform/ui/floating_joystick.h"
#include "platform/ui/rect_transform.h"

namespace game {

class GameJoystick : public dw::FloatingJoystick {
  DW_COMPONENT(GameJoystick, dw::FloatingJoystick)
 public:
  GameJoystick() = default;
  /// Copies the settings; the copy starts released.
  GameJoystick(const GameJoystick& o) : FloatingJoystick(o) {}

  template <class V>
  void Fields(V& v) {
    FloatingJoystick::Fields(v);
  }

  void Update() override;

 protected:
  void OnPress(dw::PointerEventData& event) override;
  void OnRelease(dw::PointerEventData& event) override;
  /// Hides the background unless no chapter has been won yet.
  void Start() override;
  void OnDisable() override;

 private:
  void PressHooks();
  void ReleaseHooks();
  /// The Move action is driving the stick (no finger).
  bool moveDriven_ = false;
};

}  // namespace game

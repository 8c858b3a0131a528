#pragma once
// FloatingJoystick: an on-screen stick for thumbs. Its object is the touch area (give it a
// raycast-target image, transparent if it should not show). When a finger lands in the area the
// background jumps there and shows; the handle follows the finger within the background's
// radius; Horizontal and Vertical report the offset in -1..1. On release the input returns to
// (0, 0), the handle to the centre and the background hides. Only the finger that pressed it
// steers it while it is held.
//
// Game code extends the press and release by deriving and overriding OnPress and OnRelease: they
// run for the finger that takes the stick, before the stick's own handling (after the press the
// finger's position is handled as a drag; after the release the input returns to (0, 0)).

#include "platform/ui/selectable.h"

namespace dw {

class RectTransform;

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class FloatingJoystick : public Component {
  DW_COMPONENT(FloatingJoystick, Component)
 public:
  FloatingJoystick() = default;
  /// Copies the settings; the copy starts released.
  FloatingJoystick(const FloatingJoystick& o)
      : Component(o),
        handleRange(o.handleRange),
        deadZone(o.deadZone),
        axisOptions(o.axisOptions),
        background(o.background),
        handle(o.handle) {}

  /// How far the handle travels, as a fraction of the background's radius.
  float handleRange = 1.0f;
  /// Offsets shorter than this (0..1) read as 0.
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  /// The ring that appears under the finger; a child of this object.
  Ref<RectTransform> background;
  /// The knob; a child of the background.
  Ref<RectTransform> handle;

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 Direction() const { return input_; }
  /// Sets the input (clamped to the unit circle) and puts the handle there.
  void SetInput(Vec2 input);
  /// Input (0, 0), handle back in the centre.
  void ResetInput() { SetInput(Vec2(0.0f)); }
  /// Shows or hides the background (and with it the handle).
  void ShowBackground(bool visible);
  bool isHeld() const { return pointerId_ != kNone; }
  /// The pointer holding the stick, or -2 when it is not held.
  int pointerId() const { return pointerId_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerDrag(PointerEventData& event) override;

 protected:
  /// A finger took the stick (game code: footsteps, the hand's sway).
  virtual void OnPress(PointerEventData& /*event*/) {}
  /// The finger that held the stick let go.
  virtual void OnRelease(PointerEventData& /*event*/) {}

  template <class V>
  void Fields(V& v) {
    v("handleRange", handleRange);
    v("deadZone", deadZone);
    v("axisOptions", axisOptions);
    v("background", background);
    v("handle", handle);
  }

  void Awake() override;
  /// Hides the background until the first press.
  void Start() override;
  /// Lets go: a stick that is switched off or hidden steers nothing.
  void OnDisable() override;

 private:
  static constexpr int kNone = -2;
  void Release();
  Vec2 input_{0.0f};
  int pointerId_ = kNone;
};

}  // namespace dw

#pragma once
// EngineSystem: a subsystem the engine loop drives (physics, input, tweens, animators, the
// camera blender, rendering, storage). Systems are owned by the engine and run in `order`
// within each phase (equal orders in the order they were added); they outlive every scene
// object. SystemOrder is the one table of those orders.

namespace dw {

/// The order of every engine system, lower first within each frame step.
namespace SystemOrder {
/// No per-frame work; the runner adds it before any installer looks content up.
inline constexpr int kContent = -2000;
/// A scenario feeds its input commands just before the input system reads the frame.
inline constexpr int kScenario = -1001;
/// First to read the frame's events: everything after reads keys, axes and pointers.
inline constexpr int kInput = -1000;
/// Turns the frame's keys, axes and pointer motion into named actions before the UI reads them.
inline constexpr int kActions = -975;
/// Sizes the UI to the window before any pointer of the frame is routed.
inline constexpr int kUiDrawing = -950;
/// Hands the input state's pointers, arrows and Enter to the UI event system.
inline constexpr int kUiInputBridge = -900;
/// Routes the pointers the bridge handed over, within the same input step.
inline constexpr int kEventSystem = -800;
/// Tweens advance right after the routines and before the animators.
inline constexpr int kTweens = 10;
/// Animators advance after tweens, so a clip's keys win over a tween of the same value.
inline constexpr int kAnimators = 20;
/// Agents walk after tweens and animators, towards targets where this frame put them.
inline constexpr int kNavigation = 30;
/// Alone in the fixed step, so its place among the others does not matter there.
inline constexpr int kPhysics = 100;
/// The camera blender places the main camera in the late step, before rendering.
inline constexpr int kCameras = 600;
/// Draws the frame (windowed only) once the cameras are placed.
inline constexpr int kRender = 700;
/// Audio advances after everything that starts sounds in the advance step (animation events).
inline constexpr int kAudio = 900;
/// The services' timers advance after audio, as they always have (their events are queued).
inline constexpr int kServices = 905;
/// The ad card view has no per-frame work; after the services that drive its cards.
inline constexpr int kUiAdView = 910;
/// The preference store commits last, after every other system's end of frame.
inline constexpr int kPreferences = 1000;
}  // namespace SystemOrder

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame step 2, once per fixed step, after FixedUpdate (physics steps and dispatches contacts).
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  /// Frame step 3: input of this frame, then UI pointer events.
  virtual void Input() {}
  /// Frame step 5, after the routines: tweens, then animators.
  virtual void Advance(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  /// Frame step 6, after LateUpdate: the camera blender.
  virtual void LateFrame() {}
  /// Frame step 7 (windowed only).
  virtual void Render() {}
  /// Frame step 8, after deferred destroys and a scene load: commits, flushes.
  virtual void EndFrame() {}
  /// The application lost (true) or regained (false) focus.
  virtual void ApplicationPause(bool /*paused*/) {}
  /// The engine is shutting down, after every object has been destroyed.
  virtual void Shutdown() {}
};

}  // namespace dw

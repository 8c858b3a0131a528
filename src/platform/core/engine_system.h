#pragma once
// EngineSystem: a subsystem the engine loop drives (physics, input, tweens, animators, the
// camera blender, rendering, storage). Systems are owned by the engine and run in `order`
// within each phase; they outlive every scene object.

namespace dw {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame step 2, once per fixed step, after FixedUpdate (physics steps and dispatches contacts).
  virtual void FixedStep(float fixedDeltaTime) {}
  /// Frame step 3: input of this frame, then UI pointer events.
  virtual void Input() {}
  /// Frame step 5, after the routines: tweens, then animators.
  virtual void Advance(float deltaTime, float unscaledDeltaTime) {}
  /// Frame step 6, after LateUpdate: the camera blender.
  virtual void LateFrame() {}
  /// Frame step 7 (windowed only).
  virtual void Render() {}
  /// Frame step 8, after deferred destroys and a scene load: commits, flushes.
  virtual void EndFrame() {}
  /// The application lost (true) or regained (false) focus.
  virtual void ApplicationPause(bool paused) {}
  /// The engine is shutting down, after every object has been destroyed.
  virtual void Shutdown() {}
};

}  // namespace dw

#pragma once
// Game time, written by the engine at the start of every frame and read by everyone.
// All values in seconds.

namespace dw {

struct Time {
  /// Scaled time of this frame (unscaledDeltaTime * timeScale); fixedDeltaTime inside a fixed step.
  static inline float deltaTime = 0.0f;
  /// Real frame time, capped at 0.333 s.
  static inline float unscaledDeltaTime = 0.0f;
  /// Scaled time between fixed steps.
  static inline float fixedDeltaTime = 0.02f;
  /// 0 freezes game time (waits, invokes, tweens, fixed steps); 1 is normal speed.
  static inline float timeScale = 1.0f;
  /// Scaled game time at the start of this frame.
  static inline double time = 0.0;
  /// Unscaled time at the start of this frame.
  static inline double unscaledTime = 0.0;
  /// Scaled time of the current fixed step.
  static inline double fixedTime = 0.0;
  /// Seconds since start: accumulated frame time headless (so runs repeat exactly), the wall
  /// clock in the windowed runner.
  static inline double realtimeSinceStartup = 0.0;
  /// Frames begun since start (the first frame is 1).
  static inline long long frameCount = 0;
  /// Frame rate the windowed runner paces to; -1 means as fast as the display allows.
  static inline int targetFrameRate = -1;
  /// Largest frame time the engine accepts in one frame.
  static constexpr float kMaxDeltaTime = 0.333f;

  /// Puts every value back to its start-up default.
  static void Reset();
};

}  // namespace dw

/*
 * Restores the shared static clock values to the same defaults their declarations give them.
 */
#include "platform/core/time.h"

namespace dw {
void Time::Reset() {
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  fixedDeltaTime = 0.02f;
  timeScale = 1.0f;
  time = 0.0;
  unscaledTime = 0.0;
  fixedTime = 0.0;
  realtimeSinceStartup = 0.0;
  frameCount = 0;
  targetFrameRate = -1;
}
}  // namespace dw

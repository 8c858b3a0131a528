#pragma once
// TweenTest: the engine fixture with a tween system and helpers for the objects tweens move.

#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

namespace dwtest {

class TweenTest : public EngineTest {
 protected:
  TweenTest() { dw::TweenSystem::Install(engine()); }

  dw::Transform* MakeObject(const std::string& name, dw::Vec3 localPosition = dw::Vec3(0.0f),
                            dw::Transform* parent = nullptr) {
    dw::SceneObject* o = engine().CreateObject(name, parent);
    o->transform()->SetLocalPosition(localPosition);
    return o->transform();
  }
  /// Game time of the frame being run (or of the last frame).
  static double Now() { return dw::Time::time; }
};

/// Checks that a time lies within one frame after `expected` (never before it, give or take
/// rounding).
inline void ExpectWithinFrameAfter(double actual, double expected, float frame = kFrame60) {
  EXPECT_GE(actual, expected - 1e-5) << "too early";
  EXPECT_LE(actual, expected + frame + 1e-5) << "more than one frame late";
}

}  // namespace dwtest

// The look: limits and gain of the view, the captured mouse, two fingers on the screen at once,
// and taking first-person control away for a cut-scene and giving it back.
#include <cmath>

#include "core/audio_manager.h"
#include "core/prefs.h"
#include "platform/ui/button.h"
#include "player_fixture.h"
#include "ui/popup_manager.h"

using dw::Vec2;
using dw::Vec3;

namespace playertest {
namespace {

constexpr Vec2 kStickPoint{400, 500};  // on the left half: the stick
constexpr Vec2 kLookPoint{1500, 500};  // on the right half: the look area

TEST_F(PlayerTest, TheViewTurnsWithinItsLimitsAtItsGain) {
  LoadRoom();
  game::SetCamControl& cam = look();
  input().SetPointerCaptured(true);
  struct Case {
    const char* what;
    float sensitivity;
    Vec2 perFrame;  // pixels of mouse motion, every frame
    int frames;
    bool frozen;
    Vec2 expected;  // pitch, yaw
  };
  // Gain per pixel: 1/60 × (sensitivity + 0.1) × 30, whatever the frame time.
  const Case cases[] = {
      {"right at sensitivity 0 still turns", 0.0f, {100, 0}, 1, false, {0, 100 * kFrame * 0.1f * 30}},
      {"right at sensitivity 0.5", 0.5f, {100, 0}, 1, false, {0, 100 * kFrame * 0.6f * 30}},
      {"down looks down, up to the limit", 0.5f, {0, -100000}, 1, false, {35, 0}},
      {"up looks up, up to the limit", 0.5f, {0, 100000}, 3, false, {-15, 0}},
      {"yaw grows past 360", 0.5f, {100, 0}, 200, false, {0, 200 * 100 * kFrame * 0.6f * 30}},
      {"moveCamPath freezes the look", 0.5f, {100, 100}, 10, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam.tempCamTarget = Vec2(0.0f);
    cam.moveCamPath = c.frozen;
    game::Prefs::SAVESENDITIVITY(c.sensitivity);
    Step();
    for (int i = 0; i < c.frames; ++i) {
      input().FeedLookDelta(c.perFrame);
      Step();
    }
    EXPECT_NEAR(cam.tempCamTarget.x, c.expected.x, 1e-2f);
    EXPECT_NEAR(cam.tempCamTarget.y, c.expected.y, 1e-1f);
    if (!c.frozen) {
      EXPECT_TRUE(dw::Approximately(cam.camTarget->rotation(),
                                    dw::EulerToQuat(Vec3(c.expected.x, c.expected.y, 0)), 1e-3f));
    }
  }
}

// The same hand motion turns the view as far at 30, 60 or 120 frames per second: for the mouse,
// the same pixels spread over more frames; for the stick, the same time held.
TEST_F(PlayerTest, TheSameMotionTurnsTheViewAsFarAtAnyFrameRate) {
  LoadRoom();
  game::SetCamControl& cam = look();
  input().SetPointerCaptured(true);
  game::Prefs::SAVESENDITIVITY(0.5f);
  struct Result {
    float mouseYaw, stickYaw;
  };
  auto turn = [&](float dt) {
    Result r{};
    const int frames = static_cast<int>(std::lround(0.5f / dt));
    cam.tempCamTarget = Vec2(0.0f);
    Step(1, dt);
    for (int i = 0; i < frames; ++i) {
      input().FeedLookDelta({600.0f / float(frames), 0.0f});  // 600 pixels in half a second
      Step(1, dt);
    }
    r.mouseYaw = cam.tempCamTarget.y;
    cam.tempCamTarget = Vec2(0.0f);
    input().FeedLookStick({1.0f, 0.0f});
    for (int i = 0; i < frames; ++i) Step(1, dt);
    input().FeedLookStick({0.0f, 0.0f});
    Step(1, dt);
    r.stickYaw = cam.tempCamTarget.y;
    return r;
  };
  const Result at60 = turn(1.0f / 60.0f);
  EXPECT_NEAR(at60.mouseYaw, 600 * (1.0f / 60.0f) * 0.6f * 30, 0.5f);
  ASSERT_GT(at60.stickYaw, 1.0f);
  for (float dt : {1.0f / 30.0f, 1.0f / 120.0f}) {
    SCOPED_TRACE(1.0f / dt);
    const Result r = turn(dt);
    EXPECT_NEAR(r.mouseYaw, at60.mouseYaw, at60.mouseYaw * 0.02f);
    // One frame of the stick's turn either way.
    EXPECT_NEAR(r.stickYaw, at60.stickYaw, at60.stickYaw * 2.0f * dt / 0.5f + 0.01f);
  }
}

// A look key moved to another key turns the view at the stick's full rate, and half a second
// held turns it as far at 30, 60 or 120 frames per second; the old key no longer looks.
TEST_F(PlayerTest, ARemappedLookKeyTurnsTheViewAtOneRateAtAnyFrameTime) {
  LoadRoom();
  game::SetCamControl& cam = look();
  game::Prefs::SAVESENDITIVITY(0.5f);
  actions().Bind(dw::BindTarget::LookRight, 0, dw::InputBinding::OfKey(dw::Key::O));
  actions().Bind(dw::BindTarget::LookUp, 0, dw::InputBinding::OfKey(dw::Key::U));
  auto hold = [&](std::initializer_list<dw::Key> keys, float dt) {
    const int frames = static_cast<int>(std::lround(0.5f / dt));
    cam.tempCamTarget = Vec2(0.0f);
    Step(1, dt);
    for (dw::Key k : keys) input().FeedKey(k, true);
    for (int i = 0; i < frames; ++i) Step(1, dt);
    for (dw::Key k : keys) input().FeedKey(k, false);
    Step(1, dt);
    return cam.tempCamTarget;  // pitch, yaw
  };
  const Vec2 stickAt60 = [&] {
    cam.tempCamTarget = Vec2(0.0f);
    input().FeedLookStick({1.0f, 0.0f});
    for (int i = 0; i < 30; ++i) Step(1, kFrame);
    input().FeedLookStick({0.0f, 0.0f});
    Step(1, kFrame);
    return cam.tempCamTarget;
  }();
  ASSERT_GT(stickAt60.y, 1.0f);
  EXPECT_EQ(hold({dw::Key::J}, kFrame), Vec2(0.0f)) << "J no longer looks right";
  const Vec2 at60 = hold({dw::Key::O}, kFrame);
  EXPECT_NEAR(at60.y, stickAt60.y, stickAt60.y * 0.01f) << "the key turns as the stick held all the way";
  for (float dt : {1.0f / 30.0f, 1.0f / 120.0f}) {
    SCOPED_TRACE(1.0f / dt);
    // One frame of the turn either way.
    EXPECT_NEAR(hold({dw::Key::O}, dt).y, at60.y, at60.y * 2.0f * dt / 0.5f + 0.01f);
  }
  const Vec2 up = hold({dw::Key::U}, kFrame);
  EXPECT_LT(up.x, 0.0f) << "looking up lowers the pitch";
  EXPECT_EQ(up.y, 0.0f);
}

TEST_F(PlayerTest, TheMouseLooksOnlyWhileTheGameHoldsIt) {
  game::Prefs::SAVE_DRONECONTROL(2);  // the drone button shows
  LoadRoom();
  game::SetCamControl& cam = look();
  input().FeedLookDelta({100, 0});
  Step();
  EXPECT_EQ(cam.tempCamTarget, Vec2(0, 0)) << "a free pointer moving over the view turns nothing";

  // A click on the view holds the pointer; from then on every motion looks, no drag needed.
  input().FeedMouseMove(kLookPoint);
  input().FeedMouseButton(0, true);
  Step();
  input().FeedMouseButton(0, false);
  Step();
  EXPECT_TRUE(input().pointerCaptured());
  input().FeedLookDelta({100, 0});
  Step();
  EXPECT_GT(cam.tempCamTarget.y, 0.0f);

  // Escape (Pause) lets it go.
  const float yaw = cam.tempCamTarget.y;
  Key(dw::Key::Escape, true);
  Step();
  Key(dw::Key::Escape, false);
  input().FeedLookDelta({100, 0});
  Step();
  EXPECT_FALSE(input().pointerCaptured());
  EXPECT_EQ(cam.tempCamTarget.y, yaw);
  // Pause also pressed the HUD's pause button; the popup is closed again.
  EXPECT_TRUE(Object("UI/Pause").activeSelf());
  game::PopupManager::ins->ShowPopup(game::PopupUI::None);

  // A click on a control (the drone button) does not take the pointer.
  std::optional<Vec2> button = ui().TapPoint(Object("UI/GamePlay/Drone"));
  ASSERT_TRUE(button);
  input().FeedMouseMove(*button);
  input().FeedMouseButton(0, true);
  Step();
  input().FeedMouseButton(0, false);
  Step();
  EXPECT_FALSE(input().pointerCaptured());
}

TEST_F(PlayerTest, TheViewDoesNotJumpWhenTheStickFingerLifts) {
  LoadRoom();
  game::SetCamControl& cam = look();
  game::Prefs::SAVESENDITIVITY(0.5f);
  const float gain = kFrame * 0.6f * 30;
  input().FeedMouseMove({10, 10});  // far from both fingers
  input().FeedTouch(dw::TouchPhase::Began, 0, kStickPoint);
  Step();
  input().FeedTouch(dw::TouchPhase::Began, 1, kLookPoint);
  Step();
  ASSERT_TRUE(touchField().Pressed);
  ASSERT_EQ(touchField().PointerId, 1);
  input().FeedTouch(dw::TouchPhase::Moved, 1, kLookPoint + Vec2(30, 0));
  Step();
  EXPECT_NEAR(cam.tempCamTarget.y, 30 * gain, 1e-3f);

  // The stick finger lifts: the look finger is now first in the touch list.
  input().FeedTouch(dw::TouchPhase::Ended, 0, kStickPoint);
  for (int i = 0; i < 4; ++i) {
    Step();
    EXPECT_EQ(touchField().TouchDist, Vec2(0, 0)) << "frame " << i;
  }
  EXPECT_NEAR(cam.tempCamTarget.y, 30 * gain, 1e-3f);
  input().FeedTouch(dw::TouchPhase::Moved, 1, kLookPoint + Vec2(40, 0));
  Step();
  EXPECT_NEAR(cam.tempCamTarget.y, 40 * gain, 1e-3f) << "and the look finger still looks";
}

TEST_F(PlayerTest, ACutSceneTakesControlAwayAndGivesItBack) {
  LoadRoom();
  game::SetCamControl& cam = look();
  dw::SceneObject& stickObject = *stick().gameObject();
  dw::Button& droneButton = *Object("UI/GamePlay/Drone").GetComponent<dw::Button>();
  dw::AudioSource& steps = *Object("Audio/E0").GetComponent<dw::AudioSource>();
  input().FeedTouch(dw::TouchPhase::Began, 0, kStickPoint);
  Step();
  input().FeedTouch(dw::TouchPhase::Moved, 0, kStickPoint + Vec2(0, 150));
  Step();
  ASSERT_TRUE(steps.isPlaying());
  ASSERT_EQ(stick().Direction(), Vec2(0, 1));

  cam.SetCamTargetFalse();
  EXPECT_FALSE(steps.isPlaying()) << "\"Step\" stopped";
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  EXPECT_FALSE(stick().background->gameObject()->activeSelf());
  EXPECT_FALSE(stickObject.activeSelf());
  EXPECT_FALSE(droneButton.enabled());
  EXPECT_FALSE(cam.camTarget->gameObject()->activeSelf());
  const Vec3 at = player()->transform()->position();
  Run(0.5);
  EXPECT_NEAR(glm::length(Vec2(player()->transform()->position().x - at.x,
                               player()->transform()->position().z - at.z)),
              0.0f, 1e-3f)
      << "walking reads the zeroed stick";
  input().FeedTouch(dw::TouchPhase::Ended, 0, kStickPoint + Vec2(0, 150));
  Step();

  cam.SetCamTargetTrue();
  EXPECT_TRUE(stickObject.activeSelf());
  EXPECT_TRUE(droneButton.enabled());
  EXPECT_TRUE(cam.camTarget->gameObject()->activeSelf());
  Step();
  EXPECT_FALSE(steps.isPlaying());
}

}  // namespace
}  // namespace playertest

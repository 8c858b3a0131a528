// The camera blender: which virtual camera is live, cuts, and eased blends in game time.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/camera_system.h"
#include "platform/render/virtual_camera.h"

using dwtest::EngineTest;
using dwtest::kFrame60;

namespace {

// Runs each case with the CameraSystem (the normal set-up) and without it (the blender then
// runs from its own LateUpdate).
class CameraBlenderTest : public EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) engine().AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
    dw::SceneObject* o = engine().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<dw::Camera>();
    blender = o->AddComponent<dw::CameraBlender>();
  }
  // A virtual camera at x = `x`, looking along +Z.
  dw::VirtualCamera* Shot(const char* name, float x, int priority = 10, bool active = true) {
    dw::SceneObject* o = engine().CreateObject(name);
    o->transform()->SetPosition({x, 1.0f, 0.0f});
    auto* vc = o->AddComponent<dw::VirtualCamera>();
    vc->priority = priority;
    o->SetActive(active);
    return vc;
  }
  float CamX() const { return camera->transform()->position().x; }

  dw::Camera* camera = nullptr;
  dw::CameraBlender* blender = nullptr;
};

float Smooth(float t) { return t * t * (3 - 2 * t); }

TEST_P(CameraBlenderTest, BlendTimeZeroCutsInTheSameFrame) {
  Shot("Player", 0.0f);
  Step();
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
  Shot("Cut", 10.0f);
  Step();
  EXPECT_FLOAT_EQ(CamX(), 10.0f);
  EXPECT_FALSE(blender->isBlending());
}

TEST_P(CameraBlenderTest, HalfSecondBlendEasesInAndOutAndArrivesAtHalfASecond) {
  Shot("Player", 0.0f);
  Step();
  dw::VirtualCamera* cut = Shot("Cut", 10.0f);
  // The game activates the cut camera, then sets the blend time, all before the frame's end.
  blender->defaultBlendTime = 0.5f;
  Step();  // the switch is seen: the view starts where it was
  EXPECT_EQ(blender->activeVirtualCamera(), cut);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
  EXPECT_TRUE(blender->isBlending());
  struct Sample {
    int frames;  // frames after the switch
  };
  int done = 0;
  for (Sample s : {Sample{6}, Sample{15}, Sample{24}}) {
    Step(s.frames - done);
    done = s.frames;
    float expected = 10.0f * Smooth(s.frames * kFrame60 / 0.5f);
    EXPECT_NEAR(CamX(), expected, 1e-3f) << "after " << s.frames << " frames";
  }
  EXPECT_LT(CamX(), 10.0f);  // 0.4 s: not there yet
  Step(30 - done + 1);       // 0.5 s, plus one frame of slack
  EXPECT_FLOAT_EQ(CamX(), 10.0f);
  EXPECT_FALSE(blender->isBlending());
}

TEST_P(CameraBlenderTest, BlendFollowsATargetThatMoves) {
  Shot("Player", 0.0f);
  Step();
  dw::VirtualCamera* cut = Shot("Cut", 10.0f);
  blender->defaultBlendTime = 0.5f;
  Step();
  Step(15);
  cut->transform()->SetPosition({20.0f, 1.0f, 0.0f});
  Step(16);
  EXPECT_FLOAT_EQ(CamX(), 20.0f);
}

TEST_P(CameraBlenderTest, PriorityThenMostRecentActivationChoosesTheLiveCamera) {
  struct Case {
    const char* what;
    std::vector<int> priorities;  // in activation order
    int live;                     // index of the live camera
  };
  const Case cases[] = {
      {"one camera", {10}, 0},
      {"higher priority wins over newer", {20, 10}, 0},
      {"newer wins a tie", {10, 10}, 1},
      {"highest of three", {5, 30, 10}, 1},
      {"newest of the tied highest", {30, 5, 30, 10}, 2},
  };
  for (const Case& c : cases) {
    std::vector<dw::VirtualCamera*> shots;
    for (size_t i = 0; i < c.priorities.size(); ++i)
      shots.push_back(Shot("Shot", static_cast<float>(i + 1), c.priorities[i]));
    Step();
    EXPECT_EQ(blender->activeVirtualCamera(), shots[c.live]) << c.what;
    EXPECT_FLOAT_EQ(CamX(), static_cast<float>(c.live + 1)) << c.what;
    for (auto* s : shots) dw::Destroy(s->gameObject());
    Step();
  }
}

TEST_P(CameraBlenderTest, DeactivatingTheLiveCameraGoesBackToThePreviousOne) {
  dw::VirtualCamera* player = Shot("Player", 0.0f);
  Step();
  dw::VirtualCamera* cut = Shot("Cut", 10.0f);
  Step();
  ASSERT_EQ(blender->activeVirtualCamera(), cut);
  cut->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(blender->activeVirtualCamera(), player);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);

  // With a blend time the way back is blended too, and reactivation makes the cut live again.
  blender->defaultBlendTime = 0.5f;
  cut->gameObject()->SetActive(true);
  Step(31);
  EXPECT_FLOAT_EQ(CamX(), 10.0f);
  cut->gameObject()->SetActive(false);
  Step(16);
  EXPECT_NEAR(CamX(), 10.0f * (1.0f - Smooth(15 * kFrame60 / 0.5f)), 1e-3f);
  Step(15);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
}

TEST_P(CameraBlenderTest, ASwitchInTheMiddleOfABlendStartsFromWhereTheViewIs) {
  Shot("Player", 0.0f);
  Step();
  blender->defaultBlendTime = 0.5f;
  dw::VirtualCamera* a = Shot("A", 10.0f);
  Step(16);  // halfway to A
  float middle = CamX();
  EXPECT_NEAR(middle, 5.0f, 1e-3f);
  a->gameObject()->SetActive(false);  // back to the player, from the middle
  Step();
  EXPECT_FLOAT_EQ(CamX(), middle);
  Step(31);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
}

TEST_P(CameraBlenderTest, TheFirstLiveCameraIsACutAndNoneLeavesTheViewWhereItIs) {
  blender->defaultBlendTime = 0.5f;
  dw::VirtualCamera* first = Shot("First", 7.0f);
  Step();
  EXPECT_FLOAT_EQ(CamX(), 7.0f);
  first->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(blender->activeVirtualCamera(), nullptr);
  EXPECT_FLOAT_EQ(CamX(), 7.0f);
}

TEST_P(CameraBlenderTest, BlendStandsStillAtTimeScaleZero) {
  Shot("Player", 0.0f);
  Step();
  blender->defaultBlendTime = 0.5f;
  Shot("Cut", 10.0f);
  Step(10);
  float before = CamX();
  dw::Time::timeScale = 0.0f;
  Step(20);
  EXPECT_FLOAT_EQ(CamX(), before);
  dw::Time::timeScale = 1.0f;
  Step(21);
  EXPECT_FLOAT_EQ(CamX(), 10.0f);
}

TEST_P(CameraBlenderTest, FieldOfViewBlendsWhenTheVirtualCameraSetsOne) {
  camera->fieldOfView = 60.0f;
  Shot("Player", 0.0f);
  Step();
  dw::VirtualCamera* zoom = Shot("Zoom", 0.0f);
  zoom->fieldOfView = 30.0f;
  blender->defaultBlendTime = 0.5f;
  Step(16);
  EXPECT_NEAR(camera->fieldOfView, 45.0f, 0.01f);
  Step(15);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSystem, CameraBlenderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "CameraSystem" : "OwnLateUpdate";
                         });

}  // namespace

// Authored tweens: they start when enabled, stop when disabled, and colour whatever component
// registered a colour.
#include <gtest/gtest.h>

#include "platform/core/method_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/data/registry.h"
#include "platform/tween/color_target.h"
#include "platform/tween/register_tween_types.h"
#include "platform/tween/tween_animation.h"
#include "tween_fixture.h"

namespace {

using dw::TweenAnimation;
using dw::TweenAnimationKind;
using dw::Vec3;
using dwtest::ExpectWithinFrameAfter;

// A stand-in for a coloured component of another subsystem.
class Tinted : public dw::Component {
  DW_COMPONENT(Tinted, dw::Component)
 public:
  dw::Color color() const { return color_; }
  void SetColor(dw::Color c) { color_ = c; }

 private:
  // Starts white, so reaching transparent red needs both the colour tween and the fade to have
  // written here.
  dw::Color color_ = dw::Color::White();
};

class TweenAnimationTest : public dwtest::TweenTest {
 protected:
  TweenAnimationTest() {
    // The fixture is built anew for each test, so both registrations run before each one.
    dw::RegisterTweenTypes();
    // Hands over a getter and setter pair, through which the Color and Fade kinds reach a
    // component type they know nothing about.
    dw::ColorTargets::Register<Tinted>(&Tinted::color, &Tinted::SetColor);
  }
  // Adds the component to an inactive object, so its settings are in place before it wakes.
  TweenAnimation* MakeAnimated(TweenAnimationKind kind, dw::SceneObject** out = nullptr) {
    dw::Transform* t = MakeObject("Elevator", {0, 1, 0});
    // Must come before the component is added: on an active object it could start with its default
    // settings before the caller has filled them in.
    t->gameObject()->SetActive(false);
    auto* a = t->gameObject()->AddComponent<TweenAnimation>();
    a->kind = kind;
    a->duration = 1.0f;
    a->ease = dw::Ease::Linear;
    if (out) *out = t->gameObject();
    return a;
  }
};

TEST_F(TweenAnimationTest, PlaysWhenEnabledAndEndsOnItsValue) {
  dw::SceneObject* o;
  TweenAnimation* a = MakeAnimated(TweenAnimationKind::LocalMove, &o);
  a->endValue = {0, 3, 0};
  a->delay = 0.5f;
  // The object is still inactive, so neither the move nor its delay may begin during these frames.
  Step(5);
  EXPECT_EQ(o->transform()->localPosition(), Vec3(0, 1, 0));
  o->SetActive(true);
  // Taken straight after activation, so the measured time includes the delay: 0.5 + 1.0 = 1.5
  // seconds.
  double t0 = Now();
  StepUntil([&] { return !a->tween().isActive(); }, 200);
  ExpectWithinFrameAfter(Now() - t0, 1.5);
  EXPECT_EQ(o->transform()->localPosition(), Vec3(0, 3, 0));
}

TEST_F(TweenAnimationTest, DisablingStopsItWhereItIs) {
  dw::SceneObject* o;
  TweenAnimation* a = MakeAnimated(TweenAnimationKind::LocalMove, &o);
  a->endValue = {0, 3, 0};
  // Loops for ever, so only the disabling below can bring it to rest.
  a->loops = -1;
  a->loopType = dw::LoopType::Yoyo;
  o->SetActive(true);
  StepSeconds(0.5);
  a->SetEnabled(false);
  Vec3 held = o->transform()->localPosition();
  // Half a second into a linear move from 1 to 3 is about 2, which shows that the tween had really
  // been running.
  EXPECT_GT(held.y, 1.5f);
  StepSeconds(1.0);
  EXPECT_EQ(o->transform()->localPosition(), held);
  // Another tween on the same transform now has it to itself.
  dw::Tweens::LocalMove(o->transform(), {0, -0.005f, 0}, 0.5f);
  StepSeconds(0.6);
  // The exact end value would be missed if the disabled animation were still writing to the same
  // transform.
  EXPECT_EQ(o->transform()->localPosition(), Vec3(0, -0.005f, 0));
}

TEST_F(TweenAnimationTest, RotateScaleAndRelativeKinds) {
  TweenAnimation* rot = MakeAnimated(TweenAnimationKind::Rotate);
  rot->endValue = {0, 0, 360};
  // Without a full turn, 360 degrees is the same orientation as the start and nothing would be
  // seen to move.
  rot->rotateMode = dw::RotateMode::FullTurn;
  TweenAnimation* scale = MakeAnimated(TweenAnimationKind::Scale);
  scale->endValue = {2, 2, 2};
  TweenAnimation* move = MakeAnimated(TweenAnimationKind::Move);
  move->endValue = {0, 0, 5};
  // The end is an offset here: (0, 1, 0) plus (0, 0, 5) gives (0, 1, 5).
  move->relative = true;
  for (TweenAnimation* a : {rot, scale, move}) a->gameObject()->SetActive(true);
  StepSeconds(0.5);
  // The turn covers 6 degrees a frame at 60 frames a second, so 7 degrees allows for one frame
  // either way.
  EXPECT_NEAR(rot->transform()->localEulerAngles().z, 180.0f, 7.0f);
  StepSeconds(0.6);
  EXPECT_EQ(scale->transform()->localScale(), Vec3(2.0f));
  EXPECT_EQ(move->transform()->position(), Vec3(0, 1, 5));
}

TEST_F(TweenAnimationTest, ColourAndFadeUseTheRegisteredColourTarget) {
  dw::SceneObject* o;
  TweenAnimation* colour = MakeAnimated(TweenAnimationKind::Color, &o);
  colour->endColor = dw::Color(1, 0, 0, 1);
  auto* tint = o->AddComponent<Tinted>();
  TweenAnimation* fade = o->AddComponent<TweenAnimation>();
  fade->kind = TweenAnimationKind::Fade;
  fade->endAlpha = 0.0f;
  fade->duration = 0.5f;
  // Both animations write the same colour, so the fade waits out the one-second colour tween. It
  // ends at 1.5 seconds, inside the 1.6 stepped below.
  fade->delay = 1.0f;
  o->SetActive(true);
  StepSeconds(1.6);
  // Red comes from the first tween and the zero alpha from the fade, which must leave the other
  // channels alone.
  EXPECT_EQ(tint->color(), dw::Color(1, 0, 0, 0));
}

TEST_F(TweenAnimationTest, ColourWithoutATargetSaysSo) {
  dw::SceneObject* o;
  TweenAnimation* a = MakeAnimated(TweenAnimationKind::Fade, &o);
  o->SetActive(true);
  // Checked without stepping a frame: the failure is already known when the object wakes.
  EXPECT_FALSE(a->tween().isActive());
  EXPECT_TRUE(log.Contains("no component with a colour"));
}

TEST_F(TweenAnimationTest, OperationsAndTypesAreRegisteredForSceneData) {
  dw::SceneObject* o;
  TweenAnimation* a = MakeAnimated(TweenAnimationKind::LocalMove, &o);
  // With autoPlay off, waking the object starts nothing, and the tween waits for the call by name
  // below.
  a->autoPlay = false;
  a->endValue = {0, 2, 0};
  o->SetActive(true);
  Step(5);
  EXPECT_FALSE(a->tween().isActive());
  EXPECT_TRUE(dw::Methods::Call(*a, "Play"));
  StepSeconds(1.1);
  EXPECT_EQ(o->transform()->localPosition(), Vec3(0, 2, 0));

  // Scene data refers to these types by string, so a missing registration would only show up when
  // a scene is loaded.
  ASSERT_NE(dw::TypeRegistry::FindComponent("TweenAnimation"), nullptr);
  ASSERT_NE(dw::TypeRegistry::FindComponent("SplineFollower"), nullptr);
  ASSERT_NE(dw::TypeRegistry::FindComponent("SplinePath"), nullptr);
  int64_t v = -1;
  ASSERT_NE(dw::TypeRegistry::FindEnum("Ease"), nullptr);
  EXPECT_TRUE(dw::TypeRegistry::FindEnum("Ease")->Find("OutQuad", v));
  // The name must map to the enum's own value, not just be found. The two lookups after this check
  // only that the names exist.
  EXPECT_EQ(v, static_cast<int64_t>(dw::Ease::OutQuad));
  EXPECT_TRUE(dw::TypeRegistry::FindEnum("SplineEndMode")->Find("PingPong", v));
  EXPECT_TRUE(dw::TypeRegistry::FindEnum("TweenAnimationKind")->Find("Fade", v));
}

TEST_F(TweenAnimationTest, ACopyDoesNotShareTheRunningTween) {
  dw::SceneObject* o;
  TweenAnimation* a = MakeAnimated(TweenAnimationKind::LocalMove, &o);
  a->endValue = {0, 2, 0};
  o->SetActive(true);
  Step();
  // Copied while the tween is running, which is when a handle copied along with the settings would
  // point at the original's tween.
  dw::SceneObject* copy = engine().Instantiate(*o);
  auto* b = copy->GetComponent<TweenAnimation>();
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->tween(), b->tween());
  // Stopping the copy must leave the original moving; with a shared handle this would kill its
  // tween.
  b->Stop();
  EXPECT_TRUE(a->tween().isActive());
}

}  // namespace

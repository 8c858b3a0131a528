// Tweens of UI and render values, and their colours as tween targets and animation tracks.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/anim/anim_color_properties.h"
#include "platform/app/platform_setup.h"
#include "platform/app/target_tweens.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/color_target.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

class TargetTweensTest : public dwtest::EngineTest {
 protected:
  // The tween system goes into the engine before a test starts its first tween, so time passes for
  // tweens only while a test steps frames.
  TargetTweensTest() {
    dw::RegisterPlatformTypes();
    dw::TweenSystem::Install(engine());
  }
  // A little over the duration: tweens end in the first frame at or past it.
  void Run(double seconds) { StepSeconds(seconds + dwtest::kFrame60); }
};

TEST_F(TargetTweensTest, EachValueEndsExactlyOnItsTarget) {
  auto* rect = engine().CreateObject("Panel")->AddComponent<dw::RectTransform>();
  auto* image = rect->gameObject()->AddComponent<dw::Image>();
  auto* light = engine().CreateObject("Lamp")->AddComponent<dw::Light>();
  dw::AnchorPos(rect, {120, -40}, 0.5f);
  dw::FillAmount(image, 0.25f, 0.5f);
  dw::GraphicColor(image, dw::Color(1, 0, 0, 0.5f), 0.5f);
  dw::LightIntensity(light, 3.0f, 0.5f);
  dw::LightColor(light, dw::Color(0, 1, 0, 1), 0.5f);
  // Ten frames are about 0.17 s of the 0.5 s, so the intensity has to be strictly between its
  // start and 3. This shows that the value really moves and does not jump to the target on the
  // first frame.
  Step(10);
  EXPECT_GT(light->intensity, 1.0f);
  EXPECT_LT(light->intensity, 3.0f);
  Run(0.5);
  // The comparisons are exact, with no tolerance. They hold only if the last update writes the
  // target itself and not an interpolated value that is merely close to it.
  EXPECT_EQ(rect->anchoredPosition(), dw::Vec2(120, -40));
  EXPECT_EQ(image->fillAmount, 0.25f);
  EXPECT_EQ(image->color, dw::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(light->intensity, 3.0f);
  EXPECT_EQ(light->color, dw::Color(0, 1, 0, 1));
}

TEST_F(TargetTweensTest, FillAmountStaysWithinZeroToOne) {
  auto* image = engine().CreateObject("Bar")->AddComponent<dw::Image>();
  image->fillAmount = 0.5f;
  // The target 1.8 lies outside the range a fill may have, so the tween is expected to finish at 1
  // and not at the value it was given.
  dw::Tween t = dw::FillAmount(image, 1.8f, 0.5f);
  t.SetEase(dw::Ease::OutBack);  // overshoots on the way
  // Forty frames are about 0.67 s and cover the whole 0.5 s. The range is checked after each
  // frame, because the end value alone would not show an overshoot in between.
  for (int i = 0; i < 40; ++i) {
    Step();
    ASSERT_GE(image->fillAmount, 0.0f);
    ASSERT_LE(image->fillAmount, 1.0f);
  }
  EXPECT_EQ(image->fillAmount, 1.0f);
}

TEST_F(TargetTweensTest, MaterialColourChangesOnlyThisRenderersCopy) {
  auto shared = std::make_shared<dw::Material>();
  shared->color = dw::Color::White();
  auto* a = engine().CreateObject("A")->AddComponent<dw::MeshRenderer>();
  auto* b = engine().CreateObject("B")->AddComponent<dw::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The property name sends the tween to emissionColor. The plain colour stays out of this test,
  // which is why the checks below compare against black, the emission the shared material starts
  // with.
  dw::MaterialColor(a, dw::Color(0, 1, 0, 1), 0.25f, "_EmissionColor");
  Run(0.25);
  EXPECT_EQ(a->material()->emissionColor, dw::Color(0, 1, 0, 1));
  EXPECT_EQ(shared->emissionColor, dw::Color::Black());
  // Both renderers were given the same shared material, so a tween that wrote into it would show
  // up here as green on b as well.
  EXPECT_EQ(b->material()->emissionColor, dw::Color::Black());
  // A renderer without that material gets a log line, not a crash.
  dw::MaterialColor(a, dw::Color::Red(), 0.25f, "color", 3);
  // The renderer has one material, so index 3 does not exist. The message is expected from the
  // call itself, as no frame is stepped before the check.
  EXPECT_TRUE(log.Contains("has no material 3"));
}

TEST_F(TargetTweensTest, DestroyingTheComponentKillsItsTweenSilently) {
  auto* light = engine().CreateObject("Lamp")->AddComponent<dw::Light>();
  bool completed = false;
  dw::LightIntensity(light, 5.0f, 0.5f).OnComplete([&] { completed = true; });
  Step(5);
  engine().Destroy(light->gameObject());
  // Five of the tween's roughly thirty frames have run when the lamp is destroyed. Another second
  // goes far past the planned end, so a tween that had survived would have called OnComplete by
  // now.
  Run(1.0);
  EXPECT_FALSE(completed);
}

TEST_F(TargetTweensTest, UiAndRenderColoursAreTweenTargetsAndAnimationTracks) {
  auto* image = engine().CreateObject("Icon")->AddComponent<dw::Image>();
  dw::Tweens::Fade(image, 0.0f, 0.25f);
  auto* renderer = engine().CreateObject("Door")->AddComponent<dw::MeshRenderer>();
  renderer->SetSharedMaterial(std::make_shared<dw::Material>());
  dw::Tweens::ToColor(renderer, dw::Color(0, 0, 1, 1), 0.25f);
  Run(0.25);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(renderer->material()->color, dw::Color(0, 0, 1, 1));
  // Tracks are looked up by component and property name together, and an unknown pair gives null.
  // MeshRenderer appears twice because its colour and its emission are separate tracks.
  for (const char* track : {"Image.color", "Text.color", "SpriteRenderer.color", "TextMesh.color",
                            "Light.color", "MeshRenderer.color", "MeshRenderer._EmissionColor"}) {
    SCOPED_TRACE(track);
    EXPECT_NE(dw::AnimColorProperties::Find(track), nullptr);
  }
}

}  // namespace

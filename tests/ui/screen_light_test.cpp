// Screen lights: each screen lights the background with its own preset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menu_scene_fixture.h"
#include "near_matchers.h"
#include "platform/math/math.h"
#include "platform/render/light.h"
#include "ui/game_play_ui.h"
#include "ui/win_ui.h"

using game::LightScreen;

namespace gametest {
namespace {

class ScreenLightTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    LoadMenus();
    light = engine().Find("Background Light")->GetComponent<dw::Light>();
    ASSERT_NE(light, nullptr);
    screen = engine().Find("Menus/GamePlay")->GetComponent<game::GamePlayUI>();
    ASSERT_NE(screen, nullptr);
  }

  /// The direction the light shines in, which is what its rotation changes on screen.
  dw::Vec3 LightForward() const { return light->transform()->forward(); }

  dw::Light* light = nullptr;
  game::GamePlayUI* screen = nullptr;
};

TEST_F(ScreenLightTest, EachPresetAppliesItsRotationAndColourAndOnlyInGameIsDim) {
  const struct {
    LightScreen preset;
    float intensity;
  } cases[] = {
      {LightScreen::HOME, 1.0f},      {LightScreen::INGAME, 0.1f},        {LightScreen::LOSE, 1.0f},
      {LightScreen::WIN, 1.0f},       {LightScreen::SELECTCHAPTER, 1.0f}, {LightScreen::WINFULLCHAPTER, 1.0f},
      {LightScreen::TUTORIALS, 1.0f}, {LightScreen::INTROUI, 1.0f},
  };
  // Start from an in-game light so a missing intensity write shows up on every menu preset.
  screen->lightScreen = LightScreen::INGAME;
  screen->ShowLight();
  for (const auto& c : cases) {
    const auto k = static_cast<size_t>(c.preset);
    const std::string what = "preset " + std::to_string(k);
    screen->lightScreen = c.preset;
    screen->ShowLight();
    EXPECT_THAT(light->color, dwtest::NearColor(screen->colors[k], 1e-4f)) << what;
    EXPECT_FLOAT_EQ(light->intensity, c.intensity) << what;
    const dw::Vec3 forward = dw::EulerToQuat(screen->rotationLight[k]) * dw::Vec3(0, 0, 1);
    EXPECT_THAT(LightForward(), dwtest::NearVec3(forward, 1e-4f)) << what;
  }
}

TEST_F(ScreenLightTest, InGameIsDimEvenInWhite) {
  screen->lightScreen = LightScreen::INGAME;
  screen->colors[1] = dw::Color(1.0f, 1.0f, 1.0f, 1.0f);
  screen->ShowLight();
  EXPECT_THAT(light->color, dwtest::NearColor(dw::Color(1.0f, 1.0f, 1.0f, 1.0f), 1e-4f)) << "colour";
  EXPECT_FLOAT_EQ(light->intensity, 0.1f);
}

TEST_F(ScreenLightTest, APresetOutsideTheTableOrNotAuthoredLeavesTheLightAsItIs) {
  screen->lightScreen = LightScreen::LOSE;
  screen->ShowLight();
  const dw::Color color = light->color;
  const float intensity = light->intensity;
  const dw::Vec3 forward = LightForward();
  auto expectUnchanged = [&](const char* what) {
    EXPECT_THAT(light->color, dwtest::NearColor(color, 1e-4f)) << what;
    EXPECT_FLOAT_EQ(light->intensity, intensity) << what;
    EXPECT_THAT(LightForward(), dwtest::NearVec3(forward, 1e-4f)) << what;
  };

  // Entries past the table are authored too, so only the preset's range keeps them out.
  screen->colors.resize(1001, dw::Color(1.0f, 0.0f, 0.0f, 1.0f));
  screen->rotationLight.resize(1001, dw::Vec3(0.0f, 90.0f, 0.0f));
  for (int outside : {-1, 8, 1000}) {
    screen->lightScreen = static_cast<LightScreen>(outside);
    screen->ShowLight();
    expectUnchanged(("preset " + std::to_string(outside)).c_str());
  }

  // A screen authored with fewer presets than the one it asks for: nothing half-applied.
  screen->lightScreen = LightScreen::INGAME;
  screen->colors.resize(8);
  screen->rotationLight.resize(1);
  log.Clear();
  screen->ShowLight();
  expectUnchanged("rotation missing");
  EXPECT_TRUE(log.Contains("no light preset 1")) << "one log line names the screen's gap";

  // A screen with no light at all.
  screen->rotationLight.assign(8, dw::Vec3(0.0f));
  screen->light = dw::Ref<dw::Light>();
  screen->ShowLight();
  expectUnchanged("no light");
}

TEST_F(ScreenLightTest, ScreensOfEveryKindLightWithTheirOwnPreset) {
  // The win screen inherits the operation; its authored preset WIN picks entry 3.
  auto* win = engine().Find("Menus/Win")->GetComponent<game::WinUI>();
  ASSERT_NE(win, nullptr);
  win->ShowLight();
  EXPECT_THAT(light->color, dwtest::NearColor(win->colors[3], 1e-4f)) << "win colour";
  EXPECT_FLOAT_EQ(light->intensity, 1.0f);
  screen->ShowLight();
  EXPECT_THAT(light->color, dwtest::NearColor(screen->colors[1], 1e-4f)) << "hud colour";
  EXPECT_FLOAT_EQ(light->intensity, 0.1f);
}

}  // namespace
}  // namespace gametest

// The win screen (reward wheel, double-toys and decline buttons) and the lose screen (revive and
// home) of the game scene on a real window at 1280 x 720: each part where its rect puts it, in
// its own colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/anim/animator_system.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/time.h"
#include "platform/data/content_library.h"
#include "platform/services/local_services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "player_fixture.h"
#include "screenshot.h"
#include "ui/anim_rewards.h"
#include "ui/ui_manager.h"
#include "ui/win_ui.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Canvas units are authored for 1920 x 1080; at 1280 x 720 both axes scale by the same 2/3, so
// the width-or-height match of the HUD's canvas does not matter.
constexpr float kScale = 720.0f / 1080.0f;

/// A rect in window pixels from the top left: [x0, x1) x [y0, y1).
struct PixelRect {
  float x0, y0, x1, y1;
  float cx() const { return 0.5f * (x0 + x1); }
  float cy() const { return 0.5f * (y0 + y1); }
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

/// The rect of `rt` in canvas units from the bottom left, worked out from the authored anchors,
/// pivot, position and size of it and its parents up to the canvas, which covers the screen.
dw::UiRect CanvasRect(const dw::RectTransform& rt) {
  const dw::RectTransform* parent = dw::AsRect(rt.transform()->parent());
  if (!parent || rt.gameObject()->GetComponent<dw::Canvas>())
    return {dw::Vec2(0.0f), dw::Vec2(kWidth, kHeight) / kScale};
  const dw::UiRect p = CanvasRect(*parent);
  const dw::Vec2 span = p.max - p.min;
  const dw::Vec2 size = (rt.anchorMax() - rt.anchorMin()) * span + rt.sizeDelta();
  const dw::Vec2 pivotAt =
      p.min + glm::mix(rt.anchorMin(), rt.anchorMax(), rt.pivot()) * span + rt.anchoredPosition();
  const dw::Vec2 min = pivotAt - rt.pivot() * size;
  return {min, min + size};
}

/// Where the layout must put `rt` on the window.
PixelRect Expected(const dw::RectTransform& rt) {
  const dw::UiRect r = CanvasRect(rt);
  return {r.min.x * kScale, kHeight - r.max.y * kScale, r.max.x * kScale, kHeight - r.min.y * kScale};
}

/// The same rect as the layout computed it.
PixelRect Laid(const dw::RectTransform& rt) {
  const dw::UiRect r = rt.screenRect();
  return {r.min.x, kHeight - r.max.y, r.max.x, kHeight - r.min.y};
}

using PixelTest = std::function<bool(dw::Vec3)>;

/// The share of the pixels inside `r` (or inside the ellipse it bounds) that pass `test`.
float Coverage(const dwtest::Screenshot& shot, const PixelRect& r, const PixelTest& test,
               bool ellipse = false) {
  int in = 0, hit = 0;
  for (int y = int(r.y0); y < int(r.y1); ++y)
    for (int x = int(r.x0); x < int(r.x1); ++x) {
      const float dx = (x + 0.5f - r.cx()) / (0.5f * r.w()), dy = (y + 0.5f - r.cy()) / (0.5f * r.h());
      if (ellipse && dx * dx + dy * dy > 1.0f) continue;
      ++in;
      hit += test(shot.At255(x, y)) ? 1 : 0;
    }
  return in ? float(hit) / float(in) : 0.0f;
}

/// The share of the pixels in the band `from`..`to` pixels outside `r` that pass `test`.
float CoverageAround(const dwtest::Screenshot& shot, const PixelRect& r, float from, float to,
                     const PixelTest& test) {
  int in = 0, hit = 0;
  for (int y = int(r.y0 - to); y < int(r.y1 + to); ++y)
    for (int x = int(r.x0 - to); x < int(r.x1 + to); ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const bool inner = x >= r.x0 - from && x < r.x1 + from && y >= r.y0 - from && y < r.y1 + from;
      if (inner) continue;
      ++in;
      hit += test(shot.At255(x, y)) ? 1 : 0;
    }
  return in ? float(hit) / float(in) : 0.0f;
}

/// Within `tolerance` (0..255 per channel) of the colour `c` (0..1 per channel).
PixelTest Near(dw::Vec3 c, float tolerance) {
  return [c, tolerance](dw::Vec3 p) {
    const dw::Vec3 d = glm::abs(p - c * 255.0f);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
  };
}
/// Glyph and icon white.
bool White(dw::Vec3 p) { return p.x > 225 && p.y > 225 && p.z > 225; }

class ResultWindowTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    dw::AnimatorSystem::Install(engine());
    ui().SetScreenSize({float(kWidth), float(kHeight)});
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = content->LoadScene(DW_CONTENT_DIR "/scenes/game.json");
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
  }
  dw::RectTransform& Rect(const std::string& path) {
    auto* rt = Object(path).GetComponent<dw::RectTransform>();
    EXPECT_NE(rt, nullptr) << path;
    return *rt;
  }
  dwtest::Screenshot Shoot(const std::string& name) {
    dw::Time::targetFrameRate = -1;
    const std::string path = (shots / name).string();
    dw::WindowedOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.maxFrames = 4;
    o.vsync = false;
    o.screenshots = {"1000:" + path};
    dw::WindowedResult result;
    EXPECT_EQ(dw::RunWindowed(engine(), o, &result), 0);
    return dwtest::ReadScreenshot(path);
  }
  struct Part {
    const char* path;
    PixelTest test;
    float inside, outside;
  };
  void ExpectParts(const dwtest::Screenshot& shot, std::initializer_list<Part> parts) {
    ASSERT_EQ(shot.width, kWidth) << "no screenshot of the window's size";
    ASSERT_EQ(shot.height, kHeight);
    for (const Part& c : parts) {
      SCOPED_TRACE(c.path);
      const PixelRect want = Expected(Rect(c.path));
      const PixelRect got = Laid(Rect(c.path));
      EXPECT_NEAR(got.x0, want.x0, 1.0f);
      EXPECT_NEAR(got.y0, want.y0, 1.0f);
      EXPECT_NEAR(got.x1, want.x1, 1.0f);
      EXPECT_NEAR(got.y1, want.y1, 1.0f);
      EXPECT_GE(Coverage(shot, want, c.test), c.inside);
      EXPECT_LE(CoverageAround(shot, want, 4.0f, 14.0f, c.test), c.outside);
    }
  }
  dwtest::TempFolder shots{"dw-result-window"};
};

const dw::Vec3 kGreen{0.18f, 0.72f, 0.36f}, kGrey{0.32f, 0.36f, 0.42f}, kSegment{0.2f, 0.3f, 0.55f},
    kMiddle{0.95f, 0.35f, 0.2f};

TEST_F(ResultWindowTest, WinScreenShowsTheWheelAndItsButtons) {
  game::UIManager::ins->ShowUI(game::MenuUI::WinUI);
  Run(0.5);
  game::AnimRewards& wheel = *game::UIManager::ins->winUI->animRewards;
  wheel.ChooseRewards();
  wheel.ShowLightRw(-1);  // no highlight, so every segment shows its own colour
  Step(1, playertest::kFrame);
  const dwtest::Screenshot shot = Shoot("win.png");
  ExpectParts(shot, {
                        {"Canvas/Win/Double", Near(kGreen, 30), 0.6f, 0.02f},
                        {"Canvas/Win/Home", Near(kGrey, 20), 0.6f, 0.02f},
                        {"Canvas/Win/Wheel/Segment0", Near(kSegment, 30), 0.6f, 0.3f},
                        {"Canvas/Win/Wheel/Segment2", Near(kSegment, 30), 0.6f, 0.3f},
                        {"Canvas/Win/Wheel/Segment3", Near(kMiddle, 30), 0.6f, 0.02f},
                        {"Canvas/Win/Wheel/Segment4", Near(kSegment, 30), 0.6f, 0.3f},
                        {"Canvas/Win/Wheel/Segment6", Near(kSegment, 30), 0.6f, 0.3f},
                        {"Canvas/Win/Double/Label", White, 0.01f, 0.01f},
                        {"Canvas/Win/Wheel/Segment3/Label", White, 0.01f, 0.3f},
                    });
  // The needle: white, under the row of segments, wherever the swing left it.
  const PixelRect needle = Laid(Rect("Canvas/Win/Wheel/Needle"));
  EXPECT_GT(needle.y0, Expected(Rect("Canvas/Win/Wheel/Segment0")).y1);
  EXPECT_GE(Coverage(shot, needle, White), 0.15f);
}

TEST_F(ResultWindowTest, LoseScreenShowsReviveAndHome) {
  game::UIManager::ins->ShowUI(game::MenuUI::LoseUI);
  Run(0.3);
  const dwtest::Screenshot shot = Shoot("lose.png");
  ExpectParts(shot, {
                        {"Canvas/Lose/Revive", Near(kGreen, 30), 0.6f, 0.02f},
                        {"Canvas/Lose/Home", Near(kGrey, 20), 0.6f, 0.02f},
                        {"Canvas/Lose/Revive/Label", White, 0.01f, 0.01f},
                        {"Canvas/Lose/Home/Label", White, 0.01f, 0.01f},
                    });
}

}  // namespace

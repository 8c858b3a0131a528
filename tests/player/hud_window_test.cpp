// The gameplay HUD of the game scene on a real window at 1280 x 720 (Xvfb, or SDL's off-screen
// driver): chapter 1 started from the home screen's play button (through the tutorial's skips), a Chinese
// subtitle shown, and the counters, the buttons, the stick and the subtitle's glyphs where their rects put
// them, over the lit test room.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "game_scene.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/time.h"
#include "platform/data/content_library.h"
#include "platform/services/local_services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player_fixture.h"
#include "screenshot.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "window_layout.h"

namespace {

using namespace windowtest;

/// Brighter than `luma` (0..1).
PixelTest Light(float luma) {
  return [luma](dw::Vec3 p) { return dwtest::Luma(p / 255.0f) > luma; };
}

class HudWindowTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    ui().SetScreenSize({float(kWidth), float(kHeight)});
  }
  /// Presses and releases the mouse on `path` where the UI says a tap lands, as a player does.
  void Tap(const std::string& path) {
    std::optional<dw::Vec2> at = ui().TapPoint(Object(path));
    ASSERT_TRUE(at) << path << " cannot be tapped";
    input().FeedMouseMove(*at);
    input().FeedMouseButton(0, true);
    Step(1, playertest::kFrame);
    input().FeedMouseButton(0, false);
    Step(1, playertest::kFrame);
  }
  /// The rect transform of the object at `path`.
  dw::RectTransform& Rect(const std::string& path) {
    auto* rt = Object(path).GetComponent<dw::RectTransform>();
    EXPECT_NE(rt, nullptr) << path;
    return *rt;
  }
  dwtest::TempFolder shots{"dw-hud-window"};
};

TEST_F(HudWindowTest, CountersButtonsStickAndAChineseSubtitleShowWhereTheLayoutPutsThem) {
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  Step(1, playertest::kFrame);

  // Chapter 1 as a player starts it: play on the home screen, then the suggestion popup closed
  // with a tap once its first second is over.
  Tap("Canvas/Home/Main/Play");
  // A fresh installation shows the tutorial first; both of its scenes are skipped.
  Tap("Canvas/Tutorials/Scene1/Skip");
  Tap("Canvas/Tutorials/Scene2/Skip");
  Run(0.5);
  ASSERT_TRUE(Object("Canvas/GamePlay").activeInHierarchy()) << "the play button shows the HUD";
  ASSERT_NE(engine().Find("player"), nullptr) << "the chapter has started";
  Run(0.7);
  ASSERT_TRUE(Object("Canvas/GamePlay/Suggest").activeSelf()) << "offered on a first run";
  Tap("Canvas/GamePlay/Suggest");
  ASSERT_FALSE(Object("Canvas/GamePlay/Suggest").activeSelf());
  const std::string line = "我们必须找到钥匙";
  game::UIManager::ins->gamePlay->UpdateTextSpeech(line);
  Step(2, playertest::kFrame);
  ASSERT_TRUE(Object("Canvas/GamePlay/Subtitle").activeInHierarchy());
  ASSERT_EQ(Object("Canvas/GamePlay/Subtitle/Text").GetComponent<dw::Text>()->text, line);

  dw::Time::targetFrameRate = -1;
  const std::string path = (shots / "hud.png").string();
  dw::WindowedOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.maxFrames = 4;
  o.vsync = false;
  o.screenshots = {"1000:" + path};  // not due in the run: taken on its last frame
  dw::WindowedResult result;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &result), 0);
  const dwtest::Screenshot shot = dwtest::ReadScreenshot(path);
  ASSERT_EQ(shot.width, kWidth) << "no screenshot of the window's size";
  ASSERT_EQ(shot.height, kHeight);
  // DW_KEEP_SHOT=FILE keeps the picture for a look.
  if (const char* keep = std::getenv("DW_KEEP_SHOT"))
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  EXPECT_FLOAT_EQ(Object("Canvas/GamePlay").GetComponent<dw::Canvas>()->scaleFactor(), kScale);

  // Every element sits where its own rect transform says, and the layout agrees to a pixel.
  const char* kMain = "Canvas/GamePlay/Main";
  EXPECT_EQ(Laid(Rect(kMain)).w(), float(kWidth)) << "the HUD's panel covers the window";
  EXPECT_EQ(Laid(Rect(kMain)).h(), float(kHeight));
  const dw::Vec3 blue{0.2f, 0.6f, 1.0f}, pauseGrey{0.15f, 0.17f, 0.22f}, yellow{1.0f, 0.827f, 0.42f};
  const struct {
    const char* path;
    /// The element's own pixels: how many of those inside must pass, how many just outside may.
    PixelTest test;
    bool round;
    float inside, outside;
  } cases[] = {
      {"Canvas/GamePlay/Main/Jump", Near(blue, 40), true, 0.6f, 0.02f},
      {"Canvas/GamePlay/Main/Jump/Icon", White, false, 0.25f, 0.02f},
      // The pause disc is dark like the ceiling behind it, but blue-grey where the ceiling is brown.
      {"Canvas/GamePlay/Main/Pause", [&](dw::Vec3 p) { return Near(pauseGrey, 16)(p) && p.z - p.x > 8; },
       true, 0.6f, 0.02f},
      {"Canvas/GamePlay/Main/Pause/Icon", White, false, 0.12f, 0.02f},
      {"Canvas/GamePlay/Main/Stick/Background", Light(0.5f), true, 0.25f, 0.02f},
      {"Canvas/GamePlay/Main/Stick/Background/Handle", Light(0.8f), true, 0.8f, 0.02f},
      {"Canvas/GamePlay/Main/Objective/Icon", Near(yellow, 40), false, 0.08f, 0.02f},
      {"Canvas/GamePlay/Main/Objective/Number", White, false, 0.03f, 0.01f},
      {"Canvas/GamePlay/Main/Keys/Icon", Near(yellow, 40), false, 0.08f, 0.02f},
      {"Canvas/GamePlay/Main/Keys/Number", White, false, 0.03f, 0.01f},
  };
  for (const char* counter : {"Canvas/GamePlay/Main/Objective", "Canvas/GamePlay/Main/Keys"})
    EXPECT_GT(Expected(Rect(counter)).x1, kWidth - 50.0f) << counter << " sits at the right edge";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PixelRect want = Expected(Rect(c.path));
    const PixelRect got = Laid(Rect(c.path));
    EXPECT_NEAR(got.x0, want.x0, 1.0f);
    EXPECT_NEAR(got.y0, want.y0, 1.0f);
    EXPECT_NEAR(got.x1, want.x1, 1.0f);
    EXPECT_NEAR(got.y1, want.y1, 1.0f);
    const float inside = Coverage(shot, want, c.test, c.round);
    const float outside = CoverageAround(shot, want, 4.0f, 14.0f, c.test);
    EXPECT_GE(inside, c.inside);
    EXPECT_LE(outside, c.outside);
  }

  // The subtitle: white glyphs with a dark outline inside its text rect, across its width, and
  // no white above or below the panel.
  const PixelRect text = Expected(Rect("Canvas/GamePlay/Subtitle/Text"));
  const PixelRect panel = Expected(Rect("Canvas/GamePlay/Subtitle"));
  EXPECT_NEAR(Laid(Rect("Canvas/GamePlay/Subtitle/Text")).x0, text.x0, 1.0f);
  EXPECT_NEAR(Laid(Rect("Canvas/GamePlay/Subtitle/Text")).y1, text.y1, 1.0f);
  int glyph = 0, left = 0, right = 0, outlined = 0;
  for (int y = int(text.y0); y < int(text.y1); ++y)
    for (int x = int(text.x0); x < int(text.x1); ++x) {
      if (!White(shot.At255(x, y))) continue;
      ++glyph;
      (x < text.cx() ? left : right) += 1;
      for (int d = 2; d <= 4; ++d)
        if (dwtest::Luma(shot.At(x + d, y - d)) < 0.1f) {
          ++outlined;
          break;
        }
    }
  EXPECT_GT(glyph, 300);
  EXPECT_GT(left, 100);
  EXPECT_GT(right, 100);
  EXPECT_GT(outlined, glyph / 20) << "the glyphs have a dark outline";
  const PixelRect above{panel.x0, panel.y0 - 40, panel.x1, panel.y0 - 4};
  const PixelRect below{panel.x0, panel.y1 + 4, panel.x1, std::min(panel.y1 + 40, float(kHeight))};
  EXPECT_EQ(Coverage(shot, above, White), 0.0f);
  EXPECT_EQ(Coverage(shot, below, White), 0.0f);

  // The room is lit: the 3D view between the HUD's widgets is far from black.
  const PixelRect view{300, 120, 1000, 520};
  double luma = 0;
  for (int y = int(view.y0); y < int(view.y1); ++y)
    for (int x = int(view.x0); x < int(view.x1); ++x) luma += dwtest::Luma(shot.At(x, y));
  luma /= double(view.w() * view.h());
  EXPECT_GT(luma, 0.12);
}

}  // namespace

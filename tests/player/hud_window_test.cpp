// The gameplay HUD of the game scene on a real window at 1280 x 720 (Xvfb, or SDL's off-screen
// driver): chapter 1 started from the home screen's play button, a Chinese subtitle shown, and
// the counters, the buttons, the stick and the subtitle's glyphs where their rects put them, over
// the lit test room.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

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
/// Brighter than `luma` (0..1).
PixelTest Light(float luma) {
  return [luma](dw::Vec3 p) { return dwtest::Luma(p / 255.0f) > luma; };
}
/// Glyph and icon white.
bool White(dw::Vec3 p) { return p.x > 225 && p.y > 225 && p.z > 225; }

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
  auto scene = content->LoadScene(DW_CONTENT_DIR "/scenes/game.json");
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  Step(1, playertest::kFrame);

  // Chapter 1 as a player starts it: play on the home screen, then the suggestion popup closed
  // with a tap once its first second is over.
  Tap("Canvas/Home/Play");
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

// The home screen, the chapter list, the settings popup and the pause popup of the game scene on
// a real window at 1280 x 720 (Xvfb, or SDL's off-screen driver): each title and button sits
// where its rect says, its label is drawn in it, and nothing spills outside the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "game_scene_fixture.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "screenshot.h"
#include "window_layout.h"

namespace {

using namespace windowtest;

class MenusWindowTest : public uitest::GameSceneTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameSceneTest::SetUp();
    ui().SetScreenSize({float(kWidth), float(kHeight)});
  }
  dw::RectTransform& Rect(const std::string& path) {
    auto* rt = Object(path).GetComponent<dw::RectTransform>();
    EXPECT_NE(rt, nullptr) << path;
    return *rt;
  }
  /// Renders a few frames on a window and reads the last one back.
  dwtest::Screenshot Shoot(const std::string& name) {
    dw::Time::targetFrameRate = -1;
    const std::string path = (shots / (name + ".png")).string();
    dw::WindowedOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.maxFrames = 8;
    o.vsync = false;
    o.screenshots = {"1000:" + path};
    dw::WindowedResult result;
    EXPECT_EQ(dw::RunWindowed(engine(), o, &result), 0);
    // DW_KEEP_SHOTS=DIR keeps the pictures for a look.
    if (const char* keep = std::getenv("DW_KEEP_SHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    return dwtest::ReadScreenshot(path);
  }
  /// Every element: laid where its rect says, inside the window, with its text's colour drawn
  /// in it (at least `share` of its pixels).
  void ExpectDrawn(const dwtest::Screenshot& shot, const std::vector<std::string>& paths,
                   const PixelTest& test, float share) {
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    for (const std::string& p : paths) {
      SCOPED_TRACE(p);
      const PixelRect want = Expected(Rect(p));
      const PixelRect got = Laid(Rect(p));
      EXPECT_NEAR(got.x0, want.x0, 1.0f);
      EXPECT_NEAR(got.y1, want.y1, 1.0f);
      EXPECT_GE(want.x0, 0.0f);
      EXPECT_GE(want.y0, 0.0f);
      EXPECT_LE(want.x1, float(kWidth));
      EXPECT_LE(want.y1, float(kHeight));
      EXPECT_GE(Coverage(shot, want, test, false), share);
    }
  }
  dwtest::TempFolder shots{"dw-menus-window"};
};

const dw::Vec3 kYellow{1.0f, 0.827f, 0.42f};

/// The mean colour of the pixels of `r`, 0..255 per channel.
dw::Vec3 MeanOf(const dwtest::Screenshot& shot, const PixelRect& r) {
  dw::Vec3 sum(0.0f);
  int n = 0;
  for (int y = int(r.y0); y < int(r.y1); ++y)
    for (int x = int(r.x0); x < int(r.x1); ++x, ++n) sum += shot.At255(x, y);
  return n ? sum / float(n) : sum;
}

TEST_F(MenusWindowTest, HomeChaptersSettingsAndPauseAreReadableAt1280x720) {
  LoadGame();
  Step(2, playertest::kFrame);
  dwtest::Screenshot home = Shoot("home");
  ExpectDrawn(home, {"Canvas/Home/Main/Logo/Title"}, Near(kYellow, 40), 0.03f);
  ExpectDrawn(home, {"Canvas/Home/Main/Logo/Drone"}, Near(kYellow, 40), 0.15f);
  ExpectDrawn(home,
              {"Canvas/Home/Main/Play/Label", "Canvas/Home/Main/Chapters/Label",
               "Canvas/Home/Main/Settings/Label", "Canvas/Home/Main/Quit/Label"},
              White, 0.008f);

  game::Prefs::LEVEL(0);
  Tap("Canvas/Home/Main/Chapters");
  Step(2, playertest::kFrame);
  dwtest::Screenshot chapters = Shoot("chapters");
  ExpectDrawn(chapters, {"Canvas/Home/Chapters/Title"}, Near(kYellow, 40), 0.03f);
  ExpectDrawn(chapters,
              {"Canvas/Home/Chapters/Card0/Label", "Canvas/Home/Chapters/Card1/Label",
               "Canvas/Home/Chapters/Card2/Label"},
              White, 0.008f);
  ExpectDrawn(chapters, {"Canvas/Home/Chapters/Card1/Lock/Icon", "Canvas/Home/Chapters/Card2/Lock/Icon"},
              White, 0.1f);
  // The first chapter is open: its card shows the picture taken in its map (on average the same
  // colour as the file), not a lock or a blank panel.
  {
    const PixelRect picture = Expected(Rect("Canvas/Home/Chapters/Card0/Picture"));
    const dwtest::Screenshot file = dwtest::ReadScreenshot(DW_CONTENT_DIR "/ui/cards/chapter1.png");
    ASSERT_GT(file.width, 0);
    const dw::Vec3 shown = MeanOf(chapters, picture);
    const dw::Vec3 taken = MeanOf(file, {0, 0, float(file.width), float(file.height)});
    EXPECT_LT(glm::length(shown - taken), 12.0f) << "shown " << shown.x << " " << shown.y << " " << shown.z;
    EXPECT_GT(Coverage(chapters, picture, [](dw::Vec3 p) { return p.x + p.y + p.z > 300.0f; }), 0.01f)
        << "the lit parts of the room";
  }
  Tap("Canvas/Home/Chapters/Back");

  Tap("Canvas/Home/Main/Settings");
  Step(2, playertest::kFrame);
  dwtest::Screenshot settings = Shoot("settings");
  ExpectDrawn(settings, {"Canvas/Settings/Panel/Title", "Canvas/Settings/Panel/KeysTitle"}, Near(kYellow, 40),
              0.015f);
  ExpectDrawn(settings,
              {"Canvas/Settings/Panel/Label0", "Canvas/Settings/Panel/Label2",
               "Canvas/Settings/Panel/KeyJump/Label", "Canvas/Settings/Panel/Close/Label"},
              White, 0.008f);
  Tap("Canvas/Settings/Panel/Close");
  Run(0.4);

  menus().ShowUI(game::MenuUI::GamePlay);
  controller().PlayChapter(0);
  Run(0.2);
  Tap("Canvas/GamePlay/Main/Pause");
  Run(0.5);
  dwtest::Screenshot pause = Shoot("pause");
  ExpectDrawn(pause, {"Canvas/Pause/Panel/Title"}, Near(kYellow, 40), 0.03f);
  ExpectDrawn(pause, {"Canvas/Pause/Panel/Resume/Label", "Canvas/Pause/Panel/Home/Label"}, White, 0.008f);
}

}  // namespace

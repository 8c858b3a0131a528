// The win screen (reward wheel, double-toys and decline buttons) and the lose screen (revive and
// home) of the game scene on a real window at 1280 x 720: each part where its rect puts it, in
// its own colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "game_scene.h"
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
#include "window_layout.h"

namespace {

using namespace windowtest;

// Fixture that lays the result screens out at the window's size and photographs them. SetUp loads
// the scene, a test shows a screen and lets it run, Shoot renders it to a file and reads it back,
// and ExpectParts compares layout and pixels with what each rect asks for.
class ResultWindowTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    // On a machine with neither a display nor a chosen SDL driver, SDL's offscreen driver is used,
    // so the window can still open. A driver set from outside is left alone.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    dw::AnimatorSystem::Install(engine());
    // The UI gets the window's size before the scene is created, so the layout and the screenshot
    // share the same pixel coordinates.
    ui().SetScreenSize({float(kWidth), float(kHeight)});
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
  }
  dw::RectTransform& Rect(const std::string& path) {
    auto* rt = Object(path).GetComponent<dw::RectTransform>();
    EXPECT_NE(rt, nullptr) << path;
    return *rt;
  }
  // Runs the windowed loop for four frames and reads the saved picture back. A failing run is only
  // recorded here; the size check at the start of ExpectParts then stops the comparison.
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
  // `inside` is the least share of the rect that must pass the colour test, and `outside` the
  // largest share allowed around it. The second limit catches a part that is drawn too large or
  // shifted.
  struct Part {
    const char* path;
    PixelTest test;
    float inside, outside;
  };
  // Each part is checked twice. Its computed rect must lie within one pixel of the expected one on
  // all four sides, and the picture must show its colour there. A failure thus tells a layout
  // error from a drawing error.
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
  // The needle is stopped before the highlights are cleared. In the other order a swinging needle
  // could report a new segment, and light it, during the frames that follow.
  wheel.ChooseRewards();
  wheel.ShowLightRw(-1);  // no highlight, so every segment shows its own colour
  Step(1, playertest::kFrame);
  const dwtest::Screenshot shot = Shoot("win.png");
  // Segments 0, 2, 4 and 6 tolerate 0.3 around them because neighbours in the row share their
  // colour; segment 3 has its own and gets 0.02. Labels ask for just 0.01 inside, as thin white
  // letters fill little of their rect.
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
  // Pixel rows count downwards, so a needle whose top is greater than the segment's bottom lies
  // below the row.
  EXPECT_GT(needle.y0, Expected(Rect("Canvas/Win/Wheel/Segment0")).y1);
  EXPECT_GE(Coverage(shot, needle, White), 0.15f);
}

// No wheel to stop here, so the screen is photographed after a short run. Each button is checked
// by its own colour and its label by white, which also proves that the text is drawn over the
// button.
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

// The windowed runner on a real window and OpenGL context (Xvfb, or SDL's off-screen driver when
// no X display is there): the demo scene's screenshot, frame pacing, and the missing display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "demo_scene.h"
#include "engine_fixture.h"
#include "platform/app/windowed_runner.h"
#include "platform/render/camera.h"
#include "platform/render/camera_system.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/screen_filter.h"
#include "platform/render/text_mesh.h"
#include "screenshot.h"
#include "temp_folder.h"

using dwtest::EngineTest;
using dwtest::Luma;
using dwtest::ReadScreenshot;
using dwtest::Screenshot;

namespace {

// Window pixel (from the top left) where a world point shows through the camera.
dw::Vec2 Project(const dw::Camera& cam, dw::Vec3 world, int width, int height) {
  dw::Vec4 clip =
      cam.ProjectionMatrix(static_cast<float>(width) / height) * cam.ViewMatrix() * dw::Vec4(world, 1.0f);
  dw::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
  return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height};
}

class WindowTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  dwtest::TempFolder dir{"dw-window"};
};

TEST_F(WindowTest, DemoSceneShowsTheLampTextSparksAndTheLedLookOnTheRightHalf) {
  engine().AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
  dw::RenderDemo demo = dw::BuildRenderDemoScene(engine());
  dw::Time::targetFrameRate = -1;
  const std::string shot = (dir / "demo.png").string();
  dw::WindowedOptions o;
  o.width = 960;
  o.height = 540;
  o.maxFrames = 120;
  o.screenshots = {"1000:" + shot};  // not due in the run: taken on its last frame
  dw::WindowedResult result;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &result), 0);
  EXPECT_EQ(result.frames, 120);
  EXPECT_TRUE(log.Contains("taking " + shot));
  Screenshot img = ReadScreenshot(shot);
  ASSERT_EQ(img.width, 960);
  ASSERT_EQ(img.height, 540);

  // Not blank: the picture holds dark and bright parts.
  float lo = 1, hi = 0;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      lo = std::min(lo, Luma(img.At(x, y)));
      hi = std::max(hi, Luma(img.At(x, y)));
    }
  EXPECT_LT(lo, 0.1f);
  EXPECT_GT(hi, 0.6f);

  // The lamp's orange shows on the floor under it, and not on the floor out of its reach.
  dw::Vec2 lit = Project(*demo.camera, demo.floorUnderLamp, img.width, img.height);
  dw::Vec2 dark = Project(*demo.camera, demo.floorInShadow, img.width, img.height);
  ASSERT_LT(lit.x, img.width / 2.0f);
  dw::Vec3 under = img.Mean(static_cast<int>(lit.x), static_cast<int>(lit.y), 4);
  dw::Vec3 away = img.Mean(static_cast<int>(dark.x), static_cast<int>(dark.y), 4);
  EXPECT_GT(under.x, 0.35f) << "lamp pool " << under.x << "," << under.y << "," << under.z;
  EXPECT_GT(under.x, under.y * 1.4f);
  EXPECT_GT(under.y, under.z);
  EXPECT_GT(under.x, away.x * 2.5f) << "away " << away.x;

  // The sign: glyph pixels in the text colour with the dark wall between them.
  dw::Vec2 c = Project(*demo.camera, demo.text->transform()->position(), img.width, img.height);
  dw::Vec2 edge = Project(*demo.camera, demo.text->transform()->position() + dw::Vec3(1.6f, 0.4f, 0),
                          img.width, img.height);
  int hw = static_cast<int>(std::abs(edge.x - c.x)), hh = static_cast<int>(std::abs(edge.y - c.y));
  ASSERT_GT(hw, 10);
  int inked = 0, total = 0;
  for (int y = static_cast<int>(c.y) - hh; y <= static_cast<int>(c.y) + hh; ++y)
    for (int x = static_cast<int>(c.x) - hw; x <= static_cast<int>(c.x) + hw; ++x) {
      dw::Vec3 p = img.At(x, y);
      inked += p.y > 0.5f && p.x > 0.4f;
      ++total;
    }
  EXPECT_GT(inked, total / 25) << inked << " of " << total;
  EXPECT_LT(inked, total * 3 / 4) << inked << " of " << total;

  // The LED look: on the right half the middle of each 6-pixel cell is brighter than its
  // corner; on the left half there is no such grid.
  auto gridContrast = [&](int x0, int x1) {
    double middle = 0, corner = 0;
    for (int y = 0; y + 6 <= img.height; y += 6)
      for (int x = x0; x + 6 <= x1; x += 6) {
        middle += Luma(img.At(x + 2, y + 2)) + Luma(img.At(x + 3, y + 3));
        corner += 2 * Luma(img.At(x, y));
      }
    return middle / std::max(corner, 1e-6);
  };
  EXPECT_GT(gridContrast(img.width / 2, img.width), 1.3);
  EXPECT_LT(gridContrast(0, img.width / 2), 1.1);
}

// A camera that sees nothing but its grey background: what shows is the filter's own pattern.
dw::Camera* GreyView(dw::Engine& engine) {
  dw::SceneObject* o = engine.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  auto* cam = o->AddComponent<dw::Camera>();
  cam->backgroundColor = {0.5f, 0.5f, 0.5f, 1.0f};
  return cam;
}

TEST_F(WindowTest, OldTvLookHasScanlinesAndDarkCorners) {
  dw::Camera* cam = GreyView(engine());
  auto* tv = cam->gameObject()->AddComponent<dw::ScreenFilter>();
  tv->look = dw::ScreenLook::OldTv;
  tv->noise = 0.0f;
  const std::string shot = (dir / "tv.png").string();
  dw::WindowedOptions o;
  o.width = 480;
  o.height = 270;
  o.maxFrames = 5;
  o.screenshots = {"0:" + shot};
  ASSERT_EQ(dw::RunWindowed(engine(), o), 0);
  Screenshot img = ReadScreenshot(shot);
  ASSERT_EQ(img.width, 480);
  // Rows repeat every three pixels: the middle row of each three is the bright one.
  double phase[3] = {0, 0, 0};
  for (int row = img.height / 4; row < img.height * 3 / 4; ++row)
    for (int x = img.width / 4; x < img.width * 3 / 4; ++x)
      phase[(img.height - 1 - row) % 3] += Luma(img.At(x, row));
  EXPECT_GT(phase[1], phase[0] * 1.2) << phase[0] << " " << phase[1] << " " << phase[2];
  EXPECT_GT(phase[1], phase[2] * 1.2);
  float centre = Luma(img.Mean(img.width / 2, img.height / 2 + 1, 1));
  float corner = Luma(img.Mean(4, 4, 1));
  EXPECT_LT(corner, centre * 0.8f) << corner << " vs " << centre;
}

TEST_F(WindowTest, DebugOverlayDrawsItsPanelAndTheLinesOfItsSources) {
  dw::Camera* cam = GreyView(engine());
  cam->transform()->SetPosition({0, 0, -5});
  auto& rs = engine().AddSystem<dw::RenderSystem>(dw::SystemOrder::kRender, engine());
  rs.debugOverlay().SetVisible(true);
  int gathered = 0;
  rs.debugOverlay().AddLineSource("physics", [&](dw::DebugLines& lines) {
    ++gathered;
    for (float y = -0.05f; y <= 0.05f; y += 0.01f) lines.Add({-10, y, 0}, {10, y, 0}, dw::Color::Red());
  });
  const std::string shot = (dir / "overlay.png").string();
  dw::WindowedOptions o;
  o.width = 640;
  o.height = 360;
  o.maxFrames = 5;
  o.screenshots = {"1000:" + shot};
  ASSERT_EQ(dw::RunWindowed(engine(), o), 0);
  EXPECT_EQ(gathered, 5);
  Screenshot img = ReadScreenshot(shot);
  ASSERT_EQ(img.width, 640);
  dw::Vec3 line = img.Mean(500, 180, 0);
  EXPECT_GT(line.x, 0.9f);
  EXPECT_LT(line.y, 0.1f);
  // The panel darkens the top left; the graph draws bars in it.
  EXPECT_LT(Luma(img.At(360, 60)), 0.3f);
  EXPECT_NEAR(Luma(img.At(600, 20)), 0.5f, 0.02f);
}

// Sends window events from inside the game loop, as the window system would.
class WindowEvents : public dw::Component {
  DW_COMPONENT(WindowEvents, dw::Component)
 public:
  void Update() override {
    ++frame;
    SDL_Event e{};
    if (frame == 2 || frame == 4) {
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = frame == 2 ? SDLK_F12 : SDLK_F3;
      SDL_PushEvent(&e);
    } else if (frame == 3 || frame == 6) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = frame == 3 ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      SDL_PushEvent(&e);
    } else if (frame == 9) {
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  int frame = 0;
  std::vector<bool> pauses;
};

TEST_F(WindowTest, WindowKeysFocusAndClose) {
  GreyView(engine());
  auto* events = engine().CreateObject("Events")->AddComponent<WindowEvents>();
  int seen = 0;
  dw::WindowedOptions o;
  o.width = 320;
  o.height = 180;
  o.maxFrames = 1000;
  o.screenshotDir = dir.path().string();
  o.onEvent = [&](const SDL_Event& e) { seen += e.type == SDL_QUIT; };
  dw::WindowedResult r;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &r), 0);
  EXPECT_EQ(r.frames, 9);  // the close of frame 9 is read before frame 10 starts
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(events->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(seen, 1);
  // F12 wrote one screenshot into the folder; F3 turned the debug overlay on.
  int pngs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    pngs +=
        entry.path().extension() == ".png" && entry.path().filename().string().rfind("dronewalk-", 0) == 0;
  EXPECT_EQ(pngs, 1);
  EXPECT_TRUE(engine().GetSystem<dw::RenderSystem>()->debugOverlay().visible());
}

TEST_F(WindowTest, TargetFrameRateSixtyDoesNotRunFaster) {
  engine().AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
  dw::BuildRenderDemoScene(engine());
  dw::Time::targetFrameRate = 60;
  dw::WindowedOptions o;
  o.width = 320;
  o.height = 180;
  o.maxFrames = 30;
  o.vsync = false;
  dw::WindowedResult result;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &result), 0);
  ASSERT_EQ(result.frames, 30);
  // 29 paced gaps between 30 frames, one frame of slack.
  EXPECT_GE(result.seconds, 28.0 / 60.0);
  EXPECT_GE(dw::Time::unscaledTime, 28.0 / 60.0);
}

TEST_F(WindowTest, SecondsOfGameTimeEndTheRunEvenWhenTheGameIsPaused) {
  engine().AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
  dw::BuildRenderDemoScene(engine());
  dw::Time::targetFrameRate = 30;
  dw::Time::timeScale = 0.0f;  // the game clock the run counts is the unscaled one
  const double before = dw::Time::unscaledTime;
  dw::WindowedOptions o;
  o.width = 320;
  o.height = 180;
  o.maxGameSeconds = 0.5;
  o.vsync = false;
  long long called = 0;
  o.afterFrame = [&](long long frames) { called = frames; };
  dw::WindowedResult result;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &result), 0);
  const double played = dw::Time::unscaledTime - before;
  EXPECT_GE(played, 0.5 - 1e-6);
  EXPECT_LT(played, 0.5 + dw::Time::kMaxDeltaTime + 1e-6) << "it ends on the frame that reaches the time";
  EXPECT_EQ(called, result.frames);
  dw::Time::timeScale = 1.0f;
}

TEST_F(WindowTest, NoDisplayIsReportedWithStatusTwoAtOnce) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ::testing::internal::CaptureStderr();
  auto begin = std::chrono::steady_clock::now();
  int status = dw::RunWindowed(engine(), dw::WindowedOptions{});
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_LT(took, 5.0);
  EXPECT_NE(err.find("no display available"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, BadScreenshotRequestIsRefusedBeforeAWindowOpens) {
  ::testing::internal::CaptureStderr();
  dw::WindowedOptions o;
  o.screenshots = {"soon:x.png"};
  EXPECT_EQ(dw::RunWindowed(engine(), o), 2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("soon:x.png"), std::string::npos) << err;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace

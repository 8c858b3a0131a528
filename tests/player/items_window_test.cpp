// The item templates on a real window at 1280 x 720 (Xvfb, or SDL's off-screen driver), each in
// turn on the floor of a dim hall 3 m in front of the eye: each must stand out from the floor over
// a thumbnail's worth of the picture and carry a glowing part, and the five toys must not share a
// silhouette.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/time.h"
#include "platform/data/content_library.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "player_fixture.h"
#include "screenshot.h"
#include "temp_folder.h"
#include "window_layout.h"

namespace {

using windowtest::kHeight;
using windowtest::kWidth;

/// Half the side of the square of the picture read around an item, in pixels.
constexpr int kPatch = 46;

struct Shown {
  const char* file;
  float height;  // of its origin above the floor
  dw::Vec3 at{0.0f};
  dw::Vec2 pixel{0.0f};
};

class ItemsWindowTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

  /// The dim hall: a dark floor, a faint cold moonlight and little ambient light; the eye stands
  /// at 1.6 m looking down at the floor ahead.
  dw::Camera& Hall() {
    dw::SceneObject* settings = engine().CreateObject("Settings");
    settings->AddComponent<dw::RenderSettings>()->ambientLight = dw::Color(0.06f, 0.06f, 0.08f);
    dw::SceneObject* floor = engine().CreateObject("Floor");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->transform()->SetLocalScale({30.0f, 1.0f, 30.0f});
    floor->AddComponent<dw::MeshFilter>()->mesh = dw::MeshLibrary::Find("Cube");
    floor->AddComponent<dw::MeshRenderer>()->SetSharedMaterial(dw::MaterialLibrary::Find("Floor"));
    dw::SceneObject* moon = engine().CreateObject("Moon");
    moon->transform()->SetEulerAngles({60.0f, 20.0f, 0.0f});
    auto* light = moon->AddComponent<dw::Light>();
    light->type = dw::LightType::Directional;
    light->color = dw::Color(0.5f, 0.56f, 0.7f);
    light->intensity = 0.25f;
    dw::SceneObject* eye = engine().CreateObject("Eye");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0.0f, 1.6f, -2.2f});
    eye->transform()->SetEulerAngles({28.0f, 0.0f, 0.0f});
    auto* camera = eye->AddComponent<dw::Camera>();
    camera->fieldOfView = 65.0f;
    camera->nearClipPlane = 0.05f;
    return *camera;
  }

  /// Where `world` shows on the window, from the top left.
  static dw::Vec2 Pixel(const dw::Camera& camera, dw::Vec3 world) {
    const dw::Vec4 clip =
        camera.ProjectionMatrix(float(kWidth) / float(kHeight)) * camera.ViewMatrix() * dw::Vec4(world, 1.0f);
    const dw::Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {(ndc.x + 1.0f) * 0.5f * kWidth, (1.0f - (ndc.y + 1.0f) * 0.5f) * kHeight};
  }

  dwtest::Screenshot Shoot(const char* name) {
    dw::Time::targetFrameRate = -1;
    const std::string path = (shots / name).string();
    dw::WindowedOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.maxFrames = 4;
    o.vsync = false;
    o.screenshots = {"1000:" + path};  // not due in the run: taken on its last frame
    dw::WindowedResult result;
    EXPECT_EQ(dw::RunWindowed(engine(), o, &result), 0);
    if (const char* keep = std::getenv("DW_KEEP_SHOT"))
      std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    return dwtest::ReadScreenshot(path);
  }

  dwtest::TempFolder shots{"dw-items-window"};
};

/// The patch's pixels that stand out from the floor around it.
std::vector<bool> Standing(const dwtest::Screenshot& shot, dw::Vec2 centre, float floorLuma) {
  std::vector<bool> mask;
  for (int y = -kPatch; y < kPatch; ++y)
    for (int x = -kPatch; x < kPatch; ++x)
      mask.push_back(std::abs(dwtest::Luma(shot.At(int(centre.x) + x, int(centre.y) + y)) - floorLuma) >
                     0.06f);
  return mask;
}

TEST_F(ItemsWindowTest, EveryPickUpStandsOutAndGlowsInADimHallAndTheToysDifferInShape) {
  std::vector<Shown> items = {
      {"key_green.json", 0.06f},
      {"key_purple.json", 0.06f},
      {"bow_tie_key.json", 0.05f},
      {"card_orange.json", 0.006f},
      {"card_light_blue.json", 0.006f},
      {"card_white.json", 0.006f},
      {"egg.json", 0.09f},
      {"crayon_red.json", 0.1f},
      {"crayon_blue.json", 0.1f},
      {"crayon_green.json", 0.1f},
      {"crayon_yellow.json", 0.1f},
      {"pencil_holder.json", 0.15f},
      {"rocket.json", 0.25f},
      {"battery.json", 0.11f},
      {"remote_control.json", 0.025f},
      {"drone_lens.json", 0.105f},
      {"toy_0.json", 0.1f},
      {"toy_1.json", 0.15f},
      {"toy_2.json", 0.27f},
      {"toy_3.json", 0.105f},
      {"toy_4.json", 0.19f},
  };
  const dw::Camera& camera = Hall();
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  std::vector<std::vector<bool>> toys;
  for (Shown& item : items) {
    SCOPED_TRACE(item.file);
    // One at a time, on the floor 3 m from the eye. The stored progress shows each: a battery
    // only once the remote has been picked up, the remote only before.
    game::Prefs::SAVE_REMOTECONTROL(std::string(item.file) == "battery.json" ? 1 : 0);
    item.at = {0.0f, item.height, 0.5f};
    auto tmpl = content->LoadTemplate(std::string("templates/items/") + item.file);
    ASSERT_TRUE(tmpl) << tmpl.error();
    dw::SceneObject* shown = dw::Instantiate(**tmpl, item.at, dw::Quat(1, 0, 0, 0));
    item.pixel = Pixel(camera, item.at);
    Step(1, playertest::kFrame);
    const dwtest::Screenshot shot = Shoot("item.png");
    ASSERT_EQ(shot.width, kWidth) << "no screenshot of the window's size";
    dw::Destroy(shown);
    Step(1, playertest::kFrame);

    const dw::Vec2 bare = Pixel(camera, dw::Vec3(0.6f, 0.0f, 0.5f));
    const float floorLuma = dwtest::Luma(shot.At(int(bare.x), int(bare.y)));
    EXPECT_LT(floorLuma, 0.12f) << "the hall is dim";
    const std::vector<bool> mask = Standing(shot, item.pixel, floorLuma);
    int standing = 0, glowing = 0;
    for (int y = -kPatch, k = 0; y < kPatch; ++y)
      for (int x = -kPatch; x < kPatch; ++x, ++k) {
        standing += mask[size_t(k)] ? 1 : 0;
        const dw::Vec3 c = shot.At(int(item.pixel.x) + x, int(item.pixel.y) + y);
        glowing += std::max({c.x, c.y, c.z}) > 0.75f ? 1 : 0;
      }
    EXPECT_GT(standing, 120) << "at least a thumbnail's worth of the picture";
    EXPECT_GT(glowing, 12) << "a part that glows in the dark";
    if (std::string(item.file).rfind("toy_", 0) == 0) toys.push_back(mask);
  }
  ASSERT_EQ(toys.size(), 5u);
  for (size_t a = 0; a < toys.size(); ++a)
    for (size_t b = a + 1; b < toys.size(); ++b) {
      int both = 0, either = 0;
      for (size_t k = 0; k < toys[a].size(); ++k) {
        both += toys[a][k] && toys[b][k] ? 1 : 0;
        either += toys[a][k] || toys[b][k] ? 1 : 0;
      }
      EXPECT_LT(float(both) / float(either), 0.7f) << "toys " << a << " and " << b << " share a silhouette";
    }
}

}  // namespace

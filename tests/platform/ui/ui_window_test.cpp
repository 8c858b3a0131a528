// The UI drawn by the windowed runner on a real window (Xvfb, or SDL's off-screen driver): an
// image, a Chinese subtitle and a button show where their rects say, in the screenshot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine_fixture.h"
#include "near_matchers.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "screenshot.h"
#include "temp_folder.h"

using dw::Vec2;

namespace {

/// Repaints a UI texture blue on the third frame, as a glyph page or sprite changes in use.
class Repaint : public dw::Component {
  DW_COMPONENT(Repaint, dw::Component)
 public:
  void Update() override {
    if (++frames != 3 || !texture) return;
    for (size_t i = 0; i < texture->pixels.size(); i += 4) {
      texture->pixels[i] = 0;
      texture->pixels[i + 2] = 255;
    }
    ++texture->version;
  }
  std::shared_ptr<dw::CpuImage> texture;
  int frames = 0;
};

class UiWindowTest : public dwtest::EngineTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dw::RegisterUiTypes();
    ui = &engine().AddSystem<dw::EventSystem>(dw::SystemOrder::kEventSystem);
  }

  dw::RectTransform* Element(const std::string& name, dw::Component* parent, Vec2 anchor, Vec2 position,
                             Vec2 size) {
    auto* rt = engine().CreateObject(name, parent->transform())->AddComponent<dw::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  /// A screen rect (bottom-left origin) as window pixels from the top left: x0, y0, x1, y1.
  static glm::ivec4 WindowRect(const dw::UiRect& r, int height) {
    return {int(r.min.x), int(float(height) - r.max.y), int(r.max.x), int(float(height) - r.min.y)};
  }

  dwtest::TempFolder dir{"dw-ui-window"};
  dw::EventSystem* ui = nullptr;
};

TEST_F(UiWindowTest, ImageSubtitleAndButtonShowWhereTheirRectsSay) {
  auto* canvas = engine().CreateObject("Canvas")->AddComponent<dw::Canvas>();

  // A solid sprite in the upper left (a wrong flip would put it in the lower left), red in the
  // first frames and blue from the third on: the last frame must show the new pixels.
  auto tex = std::make_shared<dw::CpuImage>(dw::CpuImage::Make(8, 8, dw::CpuImageFormat::Rgba8));
  for (size_t i = 0; i < tex->pixels.size(); i += 4) tex->pixels[i] = tex->pixels[i + 3] = 255;
  auto sprite = std::make_shared<dw::Sprite>();
  sprite->name = "red";
  sprite->texture = tex;
  sprite->size = {8, 8};
  dw::RectTransform* picture = Element("Picture", canvas, {0, 1}, {120, -90}, {420, 300});
  picture->gameObject()->AddComponent<dw::Image>()->sprite = sprite;
  picture->gameObject()->AddComponent<Repaint>()->texture = tex;

  dw::RectTransform* subtitle = Element("Subtitle", canvas, {0.5f, 0}, {0, 60}, {1200, 120});
  auto* text = subtitle->gameObject()->AddComponent<dw::Text>();
  text->text = "我们必须找到钥匙";
  text->fontSize = 72;
  text->alignment = dw::TextAnchor::MiddleCenter;
  // Yellow: glyph coverage must be tinted by the text's colour.
  text->color = dw::Color(1, 1, 0, 1);

  dw::RectTransform* buttonRect = Element("Button", canvas, {1, 1}, {-150, -150}, {360, 180});
  auto* buttonImage = buttonRect->gameObject()->AddComponent<dw::Image>();
  buttonImage->color = dw::Color(0, 1, 0, 1);
  buttonRect->gameObject()->AddComponent<dw::Button>();

  // Library sprites draw from a shared atlas page: a sliced panel and a circle beside it each
  // sample their own part of the page.
  dw::RectTransform* panel = Element("Panel", canvas, {0, 0}, {40, 300}, {300, 240});
  auto* panelImage = panel->gameObject()->AddComponent<dw::Image>();
  panelImage->sprite = dw::SpriteLibrary::Find("rounded_rect(width=64, height=64, radius=8)");
  ASSERT_NE(panelImage->sprite, nullptr);
  panelImage->type = dw::ImageType::Sliced;
  panelImage->color = dw::Color(1, 0, 0, 1);
  dw::RectTransform* dot = Element("Dot", canvas, {0, 0}, {400, 300}, {240, 240});
  auto* dotImage = dot->gameObject()->AddComponent<dw::Image>();
  dotImage->sprite = dw::SpriteLibrary::Find("circle(size=96)");
  ASSERT_NE(dotImage->sprite, nullptr);
  dotImage->color = dw::Color(0, 1, 1, 1);
  ASSERT_NE(panelImage->sprite->atlas, nullptr);
  ASSERT_EQ(panelImage->sprite->atlas, dotImage->sprite->atlas);

  dw::Time::targetFrameRate = -1;
  const std::string path = (dir / "ui.png").string();
  dw::WindowedOptions o;
  o.width = 640;
  o.height = 360;
  o.maxFrames = 5;
  o.vsync = false;
  o.screenshots = {"1000:" + path};  // not due in the run: taken on its last frame
  dw::WindowedResult result;
  ASSERT_EQ(dw::RunWindowed(engine(), o, &result), 0);
  dwtest::Screenshot shot = dwtest::ReadScreenshot(path);
  ASSERT_GT(shot.width, 0) << "no screenshot";
  ASSERT_EQ(shot.width, result.width);
  ASSERT_EQ(shot.height, result.height);
  // The UI was laid out for the window, not for its 1920 x 1080 reference.
  EXPECT_EQ(ui->screenSize(), Vec2(float(result.width), float(result.height)));

  const dw::Vec3 blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0}, cyan{0, 255, 255}, black{0, 0, 0};
  struct Box {
    const char* name;
    dw::RectTransform* rect;
    dw::Vec3 colour;
    // Rounded shapes are checked at their edges' middles rather than their corners.
    bool round;
  } boxes[] = {{"picture", picture, blue, false},
               {"button", buttonRect, green, false},
               {"atlas panel", panel, red, false},
               {"atlas circle", dot, cyan, true}};
  for (const Box& b : boxes) {
    glm::ivec4 r = WindowRect(b.rect->screenRect(), shot.height);
    SCOPED_TRACE(b.name);
    ASSERT_GT(r.z - r.x, 8);
    ASSERT_GT(r.w - r.y, 8);
    const int in = 3, out = 3;
    const int cx = (r.x + r.z) / 2, cy = (r.y + r.w) / 2;
    const glm::ivec2 inside[] = {{cx, cy},
                                 b.round ? glm::ivec2{r.x + in, cy} : glm::ivec2{r.x + in, r.y + in},
                                 b.round ? glm::ivec2{r.z - in, cy} : glm::ivec2{r.z - in, r.y + in},
                                 b.round ? glm::ivec2{cx, r.y + in} : glm::ivec2{r.x + in, r.w - in},
                                 b.round ? glm::ivec2{cx, r.w - in} : glm::ivec2{r.z - in, r.w - in}};
    for (glm::ivec2 p : inside)
      EXPECT_THAT(shot.At255(p.x, p.y), dwtest::NearVec3(b.colour, 24.0f))
          << "inside at " << p.x << "," << p.y;
    const int mx = (r.x + r.z) / 2, my = (r.y + r.w) / 2;
    const glm::ivec2 outside[] = {{r.x - out, my}, {r.z + out, my}, {mx, r.y - out}, {mx, r.w + out}};
    for (glm::ivec2 p : outside) {
      if (p.x < 0 || p.y < 0 || p.x >= shot.width || p.y >= shot.height) continue;
      EXPECT_THAT(shot.At255(p.x, p.y), dwtest::NearVec3(black, 24.0f)) << "outside at " << p.x << "," << p.y;
    }
  }

  // The subtitle: yellow glyph pixels inside its rect, spread across its width, none above it.
  glm::ivec4 s = WindowRect(subtitle->screenRect(), shot.height);
  int glyphPixels = 0, leftHalf = 0, rightHalf = 0;
  for (int y = std::max(0, s.y); y < std::min(shot.height, s.w); ++y)
    for (int x = std::max(0, s.x); x < std::min(shot.width, s.z); ++x)
      if (shot.At255(x, y).x > 200 && shot.At255(x, y).y > 200 && shot.At255(x, y).z < 60) {
        ++glyphPixels;
        (x < (s.x + s.z) / 2 ? leftHalf : rightHalf) += 1;
      }
  EXPECT_GT(glyphPixels, 200);
  EXPECT_GT(leftHalf, 50);
  EXPECT_GT(rightHalf, 50);
  int above = 0;
  for (int y = std::max(0, s.y - 40); y < s.y - 2; ++y)
    for (int x = std::max(0, s.x); x < std::min(shot.width, s.z); ++x)
      if (shot.At255(x, y).x > 100) ++above;
  EXPECT_EQ(above, 0);
}

}  // namespace

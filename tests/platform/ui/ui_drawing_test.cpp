// The UI's draw list recorded into the renderer's 2D overlay, without a window: flipped
// positions, scissor clips, texture kinds, and the installer that keeps the UI sized to the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/render/draw2d.h"
#include "platform/render/render_system.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_drawing.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

/// Bounds, in window pixels from the top left, of the vertices of batch `b`.
dw::Rect2D Bounds(const dw::Draw2D& d, const dw::Draw2D::Batch& b) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i) {
    lo = glm::min(lo, d.vertices()[i].position);
    hi = glm::max(hi, d.vertices()[i].position);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ExpectRect(const dw::Rect2D& got, const dw::Rect2D& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

dw::SpriteRef SolidSprite(dw::Color c) {
  auto tex = std::make_shared<dw::CpuImage>(dw::CpuImage::Make(4, 4, dw::CpuImageFormat::Rgba8));
  for (size_t i = 0; i < tex->pixels.size(); i += 4) {
    tex->pixels[i] = uint8_t(c.r * 255);
    tex->pixels[i + 1] = uint8_t(c.g * 255);
    tex->pixels[i + 2] = uint8_t(c.b * 255);
    tex->pixels[i + 3] = 255;
  }
  auto s = std::make_shared<dw::Sprite>();
  s->name = "solid";
  s->texture = tex;
  s->size = {4, 4};
  return s;
}

class UiDrawingTest : public UiTest {
 protected:
  UiDrawingTest() {
    canvas = MakeCanvas();
    canvas->scaleMode = dw::CanvasScaleMode::ConstantPixelSize;
  }
  /// An element by its lower-left corner and size in screen pixels.
  dw::RectTransform* At(const std::string& name, dw::Component* parent, Vec2 corner, Vec2 size) {
    return Element(name, parent, Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), corner, size);
  }
  dw::Canvas* canvas = nullptr;
};

// An image, a plain panel that clips a Chinese text running past its edge, at two pairs of
// list and overlay sizes: the overlay gets them from the top left, scaled when the sizes differ.
TEST_F(UiDrawingTest, ATreeBecomesFlippedQuadsWithClipsAndTextureKinds) {
  auto* img = At("Picture", canvas, {100, 50}, {200, 80})->gameObject()->AddComponent<dw::Image>();
  img->sprite = SolidSprite(dw::Color(1, 0, 0, 1));
  img->color = dw::Color(1, 1, 1, 0.5f);
  dw::RectTransform* panel = At("Panel", canvas, {400, 300}, {200, 100});
  panel->gameObject()->AddComponent<dw::Image>()->color = dw::Color(0, 0, 1, 1);
  panel->gameObject()->AddComponent<dw::RectMask>();
  auto* text = At("Subtitle", panel, {0, 0}, {600, 100})->gameObject()->AddComponent<dw::Text>();
  text->text = "我们必须找到钥匙";
  text->fontSize = 40;
  text->wrap = false;

  struct Case {
    Vec2 screen;
    int overlayWidth, overlayHeight;
    float scale;
  } cases[] = {{{800, 600}, 800, 600, 1.0f}, {{800, 600}, 400, 300, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlayWidth);
    ui->SetScreenSize(c.screen);
    dw::UiDrawList list;
    ui->BuildDrawList(list);
    dw::Draw2D d;
    d.Begin(c.overlayWidth, c.overlayHeight);
    dw::DrawUiList(list, d);
    const float k = c.scale;

    ASSERT_EQ(d.batches().size(), 3u);
    const auto& picture = d.batches()[0];
    ASSERT_GE(picture.image, 0);
    EXPECT_EQ(d.images()[size_t(picture.image)]->format, dw::CpuImageFormat::Rgba8);
    EXPECT_EQ(d.images()[size_t(picture.image)]->id, img->sprite->texture->id);
    EXPECT_FALSE(picture.clipped);
    // 600 - (50 + 80) = 470 from the top.
    ExpectRect(Bounds(d, picture), {100 * k, 470 * k, 200 * k, 80 * k}, "picture");
    EXPECT_EQ(d.vertices()[picture.firstVertex].color.a, 0.5f);

    const auto& plain = d.batches()[1];
    EXPECT_LT(plain.image, 0);
    EXPECT_EQ(plain.texture, nullptr);
    EXPECT_FALSE(plain.clipped);
    ExpectRect(Bounds(d, plain), {400 * k, 200 * k, 200 * k, 100 * k}, "panel");

    const auto& glyphs = d.batches()[2];
    ASSERT_GE(glyphs.image, 0);
    EXPECT_EQ(d.images()[size_t(glyphs.image)]->format, dw::CpuImageFormat::Alpha8);
    ASSERT_TRUE(glyphs.clipped);
    ExpectRect(glyphs.clip, {400 * k, 200 * k, 200 * k, 100 * k}, "clip");
    // The text runs past the panel's right edge: clipped, not cut from the list.
    EXPECT_GT(Bounds(d, glyphs).x + Bounds(d, glyphs).width, 600 * k);
  }
}

// Corner order, per-corner texture coordinates and colours survive; bad batches draw nothing.
TEST(UiDrawList, CornersKeepTheirOrderAndBadBatchesAreSkipped) {
  dw::CpuImage good = dw::CpuImage::Make(2, 2, dw::CpuImageFormat::Alpha8);
  dw::CpuImage shortPixels = dw::CpuImage::Make(2, 2, dw::CpuImageFormat::Rgba8);
  shortPixels.pixels.resize(3);

  dw::UiDrawList list;
  list.screenSize = {100, 50};
  dw::UiQuad q;
  q.corners[0] = {{10, 10}, {0, 1}};
  q.corners[1] = {{30, 10}, {1, 1}};
  q.corners[2] = {{40, 40}, {1, 0}};
  q.corners[3] = {{10, 30}, {0, 0}};
  q.color = dw::Color(0.25f, 0.5f, 0.75f, 1.0f);
  list.Add(q, dw::UiBatchKind::Glyphs, &good, nullptr);
  list.Add(q, dw::UiBatchKind::Shapes, &shortPixels, nullptr);
  dw::UiBatch overrun;
  overrun.firstQuad = 1;
  overrun.quadCount = 5;  // past the end of the quads
  list.batches.push_back(overrun);

  dw::Draw2D d;
  d.Begin(100, 50);
  dw::DrawUiList(list, d);
  ASSERT_EQ(d.batches().size(), 2u);  // the good batch and the overrun's one real quad
  ASSERT_EQ(d.vertices().size(), 12u);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    const dw::UiVertex& want = q.corners[order[i]];
    EXPECT_EQ(d.vertices()[size_t(i)].position, Vec2(want.position.x, 50 - want.position.y)) << i;
    EXPECT_EQ(d.vertices()[size_t(i)].uv, want.uv) << i;
    EXPECT_EQ(d.vertices()[size_t(i)].color, q.color) << i;
  }

  dw::UiDrawList empty;
  empty.screenSize = {0, 0};
  empty.quads.push_back(q);
  d.Begin(100, 50);
  dw::DrawUiList(empty, d);
  EXPECT_TRUE(d.vertices().empty());
}

TEST_F(UiDrawingTest, InstallerNeedsARendererAndAddsOneOverlay) {
  EXPECT_EQ(dw::InstallUiDrawing(engine()), nullptr);
  engine().AddSystem<dw::RenderSystem>(dw::SystemOrder::kRender, engine());
  dw::UiDrawing* drawing = dw::InstallUiDrawing(engine());
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(dw::InstallUiDrawing(engine()), drawing);

  At("Box", canvas, {10, 10}, {50, 50})->gameObject()->AddComponent<dw::Image>();
  dw::Draw2D d;
  d.Begin(320, 240);
  drawing->Draw(d);
  EXPECT_EQ(ui->screenSize(), Vec2(320, 240));
  ASSERT_EQ(d.batches().size(), 1u);
  ExpectRect(Bounds(d, d.batches()[0]), {10, 180, 50, 50}, "box");
}

// The window's size reaches the UI before the frame's pointers are routed, so a tap in the
// frame of a resize lands on the layout of the new size.
TEST_F(UiDrawingTest, TheUiFollowsTheDrawableSizeBeforeRouting) {
  auto& render = engine().AddSystem<dw::RenderSystem>(dw::SystemOrder::kRender, engine());
  ASSERT_NE(dw::InstallUiDrawing(engine()), nullptr);
  Counter* counter = MakeCounter();
  dw::Button* corner = MakeButton("Corner", canvas, {0, 0}, {100, 100}, counter);
  auto* rt = static_cast<dw::RectTransform*>(corner->transform());
  rt->SetAnchors(Vec2(1.0f), Vec2(1.0f));
  rt->SetPivot(Vec2(1.0f));

  struct Case {
    int width, height;
  } sizes[] = {{1024, 768}, {640, 480}, {1600, 900}};
  for (const Case& s : sizes) {
    EventRecorder::Clear();
    render.SetDrawableSize(s.width, s.height);
    Click(Vec2(float(s.width) - 50, float(s.height) - 50));
    EXPECT_EQ(ui->screenSize(), Vec2(float(s.width), float(s.height)));
    EXPECT_EQ(events(), std::vector<std::string>{"hit Corner"}) << s.width;
  }
}

}  // namespace
}  // namespace dwtest

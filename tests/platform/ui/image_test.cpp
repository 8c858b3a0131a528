// Images in the draw list: fills, slicing, native size, and what is left out.
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_mask.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

float Area(const dw::UiQuad& q) {
  // Shoelace over the quad's corners (a triangle repeats its last corner).
  float a = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = q.corners[i].position, n = q.corners[(i + 1) % 4].position;
    a += p.x * n.y - n.x * p.y;
  }
  return std::abs(a) * 0.5f;
}

class ImageTest : public UiTest {
 protected:
  ImageTest() {
    canvas = MakeCanvas();
    image = Box("Bar", canvas, {0, 0}, {200, 100})->gameObject()->AddComponent<dw::Image>();
  }
  const dw::UiDrawList& Draw() {
    ui->BuildDrawList(list);
    return list;
  }
  dw::Canvas* canvas = nullptr;
  dw::Image* image = nullptr;
  dw::UiDrawList list;
};

TEST_F(ImageTest, HorizontalAndVerticalFillsShowTheirPart) {
  image->type = dw::ImageType::Filled;
  struct Case {
    dw::FillMethod method;
    int origin;
    float amount;
    Vec2 min, max;  // from the screen centre
  } cases[] = {
      {dw::FillMethod::Horizontal, 0, 0.25f, {-100, -50}, {-50, 50}},
      {dw::FillMethod::Horizontal, 1, 0.25f, {50, -50}, {100, 50}},
      {dw::FillMethod::Vertical, 0, 0.5f, {-100, -50}, {100, 0}},
      {dw::FillMethod::Vertical, 1, 0.1f, {-100, 40}, {100, 50}},
      {dw::FillMethod::Horizontal, 0, 7.0f, {-100, -50}, {100, 50}},  // clamped to whole
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    const dw::UiDrawList& l = Draw();
    ASSERT_EQ(l.quads.size(), 1u);
    EXPECT_EQ(l.quads[0].corners[0].position, Centre(c.min)) << c.amount;
    EXPECT_EQ(l.quads[0].corners[2].position, Centre(c.max)) << c.amount;
  }
  image->fillAmount = 0.0f;
  EXPECT_TRUE(Draw().quads.empty());
}

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRectFromItsOrigin) {
  image->type = dw::ImageType::Filled;
  image->fillMethod = dw::FillMethod::Radial360;
  image->fillOrigin = 2;  // from the top
  image->fillClockwise = true;
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.875f, 1.0f}) {
    image->fillAmount = amount;
    float area = 0;
    for (const dw::UiQuad& q : Draw().quads) area += Area(q);
    // Multiples of an eighth end on corners or edge midpoints, where the share is exact.
    EXPECT_NEAR(area, amount * 200 * 100, 0.5f) << amount;
  }
  image->fillAmount = 0.25f;
  for (const dw::UiQuad& q : Draw().quads)
    for (const dw::UiVertex& v : q.corners) {
      EXPECT_GE(v.position.x, Centre().x - 1e-3f) << "clockwise from the top starts to the right";
      EXPECT_GE(v.position.y, Centre().y - 1e-3f);
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndNativeSizeFollowsTheSprite) {
  image->sprite = dw::SpriteLibrary::Find("rounded_rect(width=64, height=32, radius=10)");
  ASSERT_NE(image->sprite, nullptr);
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->size(), Vec2(64, 32));
  image->rectTransform()->SetSizeDelta({400, 200});
  image->type = dw::ImageType::Sliced;
  const dw::UiDrawList& l = Draw();
  ASSERT_EQ(l.quads.size(), 9u);
  ASSERT_EQ(l.batches.size(), 1u);
  EXPECT_EQ(l.batches[0].texture, image->sprite->drawTexture());
  // The bottom-left cell stays at the sprite's border size (11 pixels) however big the rect.
  Vec2 cell = l.quads[0].corners[2].position - l.quads[0].corners[0].position;
  EXPECT_EQ(cell, Vec2(11, 11));
  // 11 of the sprite's 64 pixels across, wherever the sprite sits on its atlas page.
  Vec2 uv0 = image->sprite->drawUvTopLeft(), uv1 = image->sprite->drawUvBottomRight();
  EXPECT_NEAR(l.quads[0].corners[2].uv.x, uv0.x + 11.0f / 64.0f * (uv1.x - uv0.x), 1e-6f);
}

// Library sprites share atlas pages: images of different sprites batch together, while a sprite
// too big for a page, or one made by hand, still draws from its own texture.
TEST_F(ImageTest, SpritesOfOneAtlasPageDrawInOneBatch) {
  dw::SpriteLibrary::ClearCache();
  struct Case {
    const char* sprite;
    bool packed;
  } cases[] = {{"pause(size=64)", true},
               {"rounded_rect(width=64, height=64, radius=16)", true},
               {"ring(size=128, width=16)", true},
               {"circle(size=2048)", false}};
  std::vector<dw::Image*> images = {image};
  for (size_t i = 1; i < std::size(cases); ++i)
    images.push_back(
        Box("Image", canvas, {300.0f * float(i), 0}, {100, 100})->gameObject()->AddComponent<dw::Image>());
  for (size_t i = 0; i < std::size(cases); ++i) {
    images[i]->sprite = dw::SpriteLibrary::Find(cases[i].sprite);
    ASSERT_NE(images[i]->sprite, nullptr) << cases[i].sprite;
    EXPECT_EQ(images[i]->sprite->atlas != nullptr, cases[i].packed) << cases[i].sprite;
  }
  EXPECT_EQ(images[0]->sprite->atlas, images[1]->sprite->atlas);
  EXPECT_EQ(images[0]->sprite->atlas, images[2]->sprite->atlas);
  const dw::UiDrawList& l = Draw();
  ASSERT_EQ(l.quads.size(), 4u);
  ASSERT_EQ(l.batches.size(), 2u);
  EXPECT_EQ(l.batches[0].texture, images[0]->sprite->atlas.get());
  EXPECT_EQ(l.batches[0].quadCount, 3u);
  EXPECT_EQ(l.batches[1].texture, images[3]->sprite->texture.get()) << "too big for a page: drawn on its own";
  // Each image samples exactly its own part of the page.
  for (size_t i = 0; i < 3; ++i) {
    const dw::UiQuad& q = l.quads[i];
    EXPECT_EQ(q.corners[1].uv, images[i]->sprite->atlasUvTopLeft) << cases[i].sprite;
    EXPECT_EQ(q.corners[3].uv, images[i]->sprite->atlasUvBottomRight) << cases[i].sprite;
  }
  // A page pixel in the middle of the ring's slot is the ring's own pixel.
  const dw::Sprite& ring = *images[2]->sprite;
  Vec2 mid = (ring.atlasUvTopLeft + ring.atlasUvBottomRight) * 0.5f * float(ring.atlas->width);
  EXPECT_EQ(ring.atlas->GetPixel(int(mid.x), int(mid.y) - 58), ring.texture->GetPixel(64, 6));
  dw::SpriteLibrary::ClearCache();
}

TEST_F(ImageTest, InvisibleAndInactiveImagesDrawNothingAndCanvasesLayerBySortOrder) {
  image->color.a = 0.0f;
  EXPECT_TRUE(Draw().quads.empty());
  image->color.a = 1.0f;
  image->gameObject()->SetActive(false);
  EXPECT_TRUE(Draw().quads.empty());
  image->gameObject()->SetActive(true);

  dw::Canvas* popup = MakeCanvas("Popup", 10);
  Box("Dim", popup, {0, 0}, {50, 50})->gameObject()->AddComponent<dw::Image>()->color = dw::Color::Black();
  dw::Canvas* back = MakeCanvas("Back", -1);
  back->renderMode = dw::RenderMode::ScreenSpaceCamera;
  Box("Far", back, {0, 0}, {50, 50})->gameObject()->AddComponent<dw::Image>();
  const dw::UiDrawList& l = Draw();
  ASSERT_EQ(l.layers.size(), 3u);
  EXPECT_EQ(l.layers[0].mode, dw::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(l.layers[1].sortOrder, 0);
  EXPECT_EQ(l.layers[2].sortOrder, 10);
  EXPECT_EQ(l.quads.back().color, dw::Color::Black());  // the popup is drawn last
  for (const dw::UiLayer& layer : l.layers) EXPECT_EQ(layer.batchCount, 1u);
}

// A fade over a picture made of several images: the parent's image drawn over its children
// covers them, and takes the pointer before them when it catches pointers.
TEST_F(ImageTest, AnImageDrawnOverItsChildrenCoversThem) {
  image->color = dw::Color::Black();
  dw::Image* picture =
      Box("Picture", image->rectTransform(), {0, 0}, {50, 50})->gameObject()->AddComponent<dw::Image>();
  picture->color = dw::Color(1, 0, 0, 1);
  EXPECT_EQ(Draw().quads.back().color, picture->color) << "children are drawn over their parent";
  EXPECT_EQ(ui->RaycastTop(Centre({0, 0})), picture->gameObject());

  image->drawOverChildren = true;
  const dw::UiDrawList& l = Draw();
  ASSERT_EQ(l.quads.size(), 2u);
  EXPECT_EQ(l.quads.front().color, picture->color);
  EXPECT_EQ(l.quads.back().color, dw::Color::Black());
  EXPECT_EQ(ui->RaycastTop(Centre({0, 0})), image->gameObject());
  image->raycastTarget = false;
  EXPECT_EQ(ui->RaycastTop(Centre({0, 0})), picture->gameObject()) << "a fade that lets pointers through";
}

TEST_F(ImageTest, AMaskClipsDrawingAndPointers) {
  dw::RectTransform* window = Box("Window", canvas, {0, 0}, {100, 100});
  window->gameObject()->AddComponent<dw::RectMask>();
  dw::RectTransform* row = Box("Row", window, {0, 150}, {100, 40});  // scrolled out of view
  row->gameObject()->AddComponent<dw::Image>();
  const dw::UiDrawList& l = Draw();
  ASSERT_EQ(l.batches.size(), 2u);
  EXPECT_TRUE(l.batches[1].clipped);
  EXPECT_EQ(l.batches[1].clip.max, Centre({50, 50}));
  EXPECT_EQ(ui->RaycastTop(Centre({0, 150})), nullptr);
}

}  // namespace
}  // namespace dwtest

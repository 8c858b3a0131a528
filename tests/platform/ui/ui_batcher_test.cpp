// Merging the UI's batches: elements that share a texture draw together unless something of
// another batch lies between them on screen, and every screen point sees the same stack of
// quads, in the same order, as before the merge.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/ui/graphic.h"
#include "platform/ui/internal/ui_batcher.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

/// One element: a rect with texture `texture` (0: plain colour), tagged by its red channel.
struct Box {
  Vec2 min, max;
  int texture;
};

dw::UiDrawList Elements(const std::vector<Box>& boxes, const dw::CpuImage* textures) {
  dw::UiDrawList list;
  list.screenSize = {400, 300};
  list.layers.push_back({});
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    dw::UiQuad q;
    q.corners[0].position = b.min;
    q.corners[1].position = {b.min.x, b.max.y};
    q.corners[2].position = b.max;
    q.corners[3].position = {b.max.x, b.min.y};
    q.color = dw::Color(float(i) / 1000.0f, 0, 0, 1);
    list.BreakBatch();
    list.Add(q, dw::UiBatchKind::Shapes, b.texture ? &textures[b.texture] : nullptr, nullptr);
  }
  list.layers.back().batchCount = uint32_t(list.batches.size());
  return list;
}

/// Tags of the quads covering `p`, in drawing order.
std::vector<float> Stack(const dw::UiDrawList& l, Vec2 p) {
  std::vector<float> tags;
  for (const dw::UiQuad& q : l.quads)
    if (p.x > q.corners[0].position.x && p.x < q.corners[2].position.x && p.y > q.corners[0].position.y &&
        p.y < q.corners[2].position.y)
      tags.push_back(q.color.r);
  return tags;
}

TEST(UiBatcher, MergedListsDrawTheSamePicture) {
  const dw::CpuImage textures[3] = {dw::CpuImage::Make(1, 1), dw::CpuImage::Make(1, 1),
                                    dw::CpuImage::Make(1, 1)};
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    size_t batches;
  } cases[] = {
      {"a row of buttons with labels",
       {{{0, 0}, {90, 40}, 1},
        {{10, 10}, {80, 30}, 2},
        {{100, 0}, {190, 40}, 1},
        {{110, 10}, {180, 30}, 2},
        {{200, 0}, {290, 40}, 1},
        {{210, 10}, {280, 30}, 2}},
       2},
      {"an image over a label over an image",
       {{{0, 0}, {100, 100}, 1}, {{20, 20}, {80, 80}, 2}, {{50, 50}, {150, 150}, 1}},
       3},
      {"edges that only touch",
       {{{0, 0}, {50, 50}, 1}, {{50, 0}, {100, 50}, 2}, {{100, 0}, {150, 50}, 1}},
       2},
      {"a popup over everything",
       {{{0, 0}, {90, 40}, 1},
        {{10, 10}, {80, 30}, 2},
        {{0, 0}, {400, 300}, 0},
        {{100, 100}, {200, 200}, 1},
        {{110, 110}, {190, 190}, 2}},
       5},
      {"bounds past any screen and not a number",
       {{{-1e30f, 0}, {1e30f, 50}, 1},
        {{0, 0}, {50, 1e38f}, 2},
        {{NAN, NAN}, {NAN, NAN}, 1},
        {{10, 10}, {20, 20}, 1}},
       3},
      {"elements off the screen",
       {{{-500, -500}, {-400, -400}, 1}, {{-450, -450}, {900, 900}, 2}, {{600, 600}, {700, 700}, 1}},
       3},
  };
  dw::UiBatcher batcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::UiDrawList in = Elements(c.boxes, textures), out;
    batcher.Merge(in, out);
    ASSERT_EQ(out.quads.size(), in.quads.size());
    EXPECT_EQ(out.batches.size(), c.batches);
    ASSERT_EQ(out.layers.size(), 1u);
    EXPECT_EQ(out.layers[0].batchCount, out.batches.size());
    for (float y = -495; y < 900; y += 10)
      for (float x = -495; x < 900; x += 10)
        ASSERT_EQ(Stack(out, {x, y}), Stack(in, {x, y})) << x << "," << y;
  }

  // Many elements at random: the picture holds and the batches come down.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 400), extent(2, 80);
  std::uniform_int_distribution<int> tex(0, 2);
  for (int round = 0; round < 20; ++round) {
    std::vector<Box> boxes;
    for (int i = 0; i < 60; ++i) {
      Vec2 min(pos(rng), pos(rng));
      boxes.push_back({min, min + Vec2(extent(rng), extent(rng)), tex(rng)});
    }
    dw::UiDrawList in = Elements(boxes, textures), out;
    batcher.Merge(in, out);
    EXPECT_LT(out.batches.size(), in.batches.size());
    for (float y = -15; y < 480; y += 6)
      for (float x = -15; x < 480; x += 6) ASSERT_EQ(Stack(out, {x, y}), Stack(in, {x, y})) << round;
    // In the next frames one element in the middle, then the last one, moves: the batcher that
    // saw the frame before gives what a fresh one gives.
    for (size_t moving : {size_t(30), boxes.size() - 1}) {
      boxes[moving].min += Vec2(35, -20);
      boxes[moving].max += Vec2(35, -20);
      dw::UiDrawList moved = Elements(boxes, textures), again, fresh;
      batcher.Merge(moved, again);
      dw::UiBatcher().Merge(moved, fresh);
      ASSERT_EQ(again.quads.size(), fresh.quads.size());
      for (size_t i = 0; i < fresh.quads.size(); ++i)
        ASSERT_EQ(again.quads[i].color, fresh.quads[i].color) << round << " moving " << moving;
      EXPECT_EQ(again.batches.size(), fresh.batches.size());
    }
  }
}

/// A graphic that adds its one quad straight to the list, as graphics without a quad cache do.
class Swatch : public dw::Graphic {
  DW_COMPONENT(Swatch, dw::Graphic)
 public:
  void Draw(const dw::UiDrawContext& ctx) override {
    dw::UiRect r = rectTransform()->rect();
    const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    dw::UiQuad q;
    for (int i = 0; i < 4; ++i) q.corners[i].position = Vec2(ctx.toScreen * dw::Vec4(local[i], 0.0f, 1.0f));
    q.color = color;
    ctx.list->Add(q, dw::UiBatchKind::Shapes, nullptr, ctx.clip);
  }
};

class UiBatchingTest : public UiTest {};

// Quads added one by one take their place among the kept ones: over what they cover, under
// what covers them.
TEST_F(UiBatchingTest, GraphicsThatAddQuadsOneByOneKeepTheirPlace) {
  dw::Canvas* canvas = MakeCanvas();
  dw::SpriteRef dot = dw::SpriteLibrary::Find("circle(size=32)");
  struct Case {
    const char* name;
    Vec2 last;
    std::vector<float> order;
    size_t batches;
  } cases[] = {{"the last image covers the swatch", {40, 0}, {0.1f, 0.2f, 0.3f}, 3},
               {"the last image is beside it", {400, 0}, {0.1f, 0.3f, 0.2f}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::RectTransform* group = Box("Group", canvas, {0, 0}, {1000, 500});
    auto* a = Box("A", group, {0, 0}, {100, 100})->gameObject()->AddComponent<dw::Image>();
    a->sprite = dot;
    a->color = dw::Color(0.1f, 0, 0, 1);
    Box("B", group, {20, 0}, {100, 100})->gameObject()->AddComponent<Swatch>()->color =
        dw::Color(0.2f, 0, 0, 1);
    auto* last = Box("C", group, c.last, {100, 100})->gameObject()->AddComponent<dw::Image>();
    last->sprite = dot;
    last->color = dw::Color(0.3f, 0, 0, 1);
    dw::UiDrawList list;
    ui->BuildDrawList(list);
    std::vector<float> order;
    for (const dw::UiQuad& q : list.quads) order.push_back(q.color.r);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(list.batches.size(), c.batches);
    engine().Destroy(group->gameObject());
    Step();
  }
}

// A panel of buttons, each a sprite, an icon and a label: every sprite of the atlas draws in one
// batch and every label in one more, over them.
TEST_F(UiBatchingTest, ImagesAndTextsOfAPanelDrawInTwoBatches) {
  dw::SpriteLibrary::ClearCache();
  dw::Canvas* canvas = MakeCanvas();
  dw::SpriteRef panel = dw::SpriteLibrary::Find("rounded_rect(width=64, height=64, radius=16)");
  dw::SpriteRef icon = dw::SpriteLibrary::Find("pause(size=64)");
  ASSERT_NE(panel->atlas, nullptr);
  ASSERT_EQ(panel->atlas, icon->atlas);
  dw::RectTransform* frame = Box("Panel", canvas, {0, 0}, {200, 600});
  frame->gameObject()->AddComponent<dw::Image>()->sprite = panel;
  for (int i = 0; i < 10; ++i) {
    dw::RectTransform* b = Box("Button", frame, {0, 250.0f - 55.0f * float(i)}, {180, 50});
    b->gameObject()->AddComponent<dw::Image>()->sprite = panel;
    Box("Icon", b, {-60, 0}, {40, 40})->gameObject()->AddComponent<dw::Image>()->sprite = icon;
    auto* label = Box("Label", b, {20, 0}, {120, 44})->gameObject()->AddComponent<dw::Text>();
    label->text = "Item " + std::to_string(i);
    label->fontSize = 24;
  }
  dw::UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].texture, panel->atlas.get());
  EXPECT_EQ(list.batches[0].quadCount, 21u);
  EXPECT_EQ(list.batches[1].kind, dw::UiBatchKind::Glyphs);
  dw::SpriteLibrary::ClearCache();
}

}  // namespace
}  // namespace dwtest

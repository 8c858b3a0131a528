// Layout: anchors, pivots and sizes resolve to the same places a player sees at every window
// size; the canvas scales from its reference resolution.
#include <algorithm>
#include <functional>

#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

// Checks that anchors, pivots, size deltas and the canvas scale put rects where hand-worked
// numbers say, and that a layout pass places only what changed. A typical test builds a small tree
// on a 1920x1080 screen, changes a rect, the canvas or the screen size, and calls Step to run the
// pass before it compares. Positions and size deltas are in canvas units, screen rects in pixels
// with y growing upwards, and the canvas scale leads from one to the other. ExpectRect allows a
// hundredth of a pixel, which covers expected values rounded to three decimals.
void ExpectRect(const dw::UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
  EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
  EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
  EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

// The blend between the width and height ratios is geometric: 3840x1080 against 1920x1080 has
// ratios 2 and 1, and a match of 0.5 gives 2^0.5 * 1^0.5 = 1.414, not the average 1.5.
TEST(CanvasScale, BlendsWidthAndHeightFromTheReference) {
  struct Case {
    Vec2 screen;
    // 0 follows the width alone and 1 the height alone: 2560x1080 scales by 2560 / 1920 = 4/3 at
    // 0, and by 1 at 1.
    float match;
    // With ConstantPixelSize the screen does not matter: 3840x2160 is twice the reference and
    // still gives 1.
    dw::CanvasScaleMode mode;
    float scale;
  } cases[] = {
      {{1920, 1080}, 0.0f, dw::CanvasScaleMode::ScaleWithScreenSize, 1.0f},
      {{1280, 720}, 0.5f, dw::CanvasScaleMode::ScaleWithScreenSize, 2.0f / 3.0f},
      {{2560, 1080}, 1.0f, dw::CanvasScaleMode::ScaleWithScreenSize, 1.0f},
      {{2560, 1080}, 0.0f, dw::CanvasScaleMode::ScaleWithScreenSize, 4.0f / 3.0f},
      {{3840, 1080}, 0.5f, dw::CanvasScaleMode::ScaleWithScreenSize, std::sqrt(2.0f)},
      {{3840, 2160}, 0.5f, dw::CanvasScaleMode::ConstantPixelSize, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(dw::Canvas::ComputeScale(c.screen, {1920, 1080}, c.match, c.mode), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class LayoutTest : public UiTest {};

// On each axis the size is the span between the anchors plus the size delta, and the pivot sits at
// its share of that span plus the position. For the bottom bar at 1080 the width is 1920 - 100 =
// 1820 around x = 960, so 50 to 1870; the height is 0 + 80 from y = 30, so 30 to 110.
TEST_F(LayoutTest, AnchorsPivotsAndSizesAtTwoWindowSizes) {
  dw::Canvas* canvas = MakeCanvas();  // matches the width: 1280 wide is 2/3 scale
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 min1080, max1080;  // at 1920x1080 (scale 1, canvas 1920x1080)
    Vec2 min1024, max1024;  // at 1280x1024 (scale 2/3, canvas 1920x1536)
  } cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {860, 490},
       {1060, 590},
       {573.333f, 478.667f},
       {706.667f, 545.333f}},
      {"bottom-left",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {10, 20},
       {110, 70},
       {6.667f, 13.333f},
       {73.333f, 46.667f}},
      {"top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 100},
       {1810, 970},
       {1910, 1070},
       {1206.667f, 950.667f},
       {1273.333f, 1017.333f}},
      {"stretched inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20},
       {1900, 1060},
       {13.333f, 13.333f},
       {1266.667f, 1010.667f}},
      {"bottom bar",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 30},
       {-100, 80},
       {50, 30},
       {1870, 110},
       {33.333f, 20},
       {1246.667f, 73.333f}},
      {"right edge, pivot outside",
       {1, 0.5f},
       {1, 0.5f},
       {0, 0.5f},
       {-300, 0},
       {200, 60},
       {1620, 510},
       {1820, 570},
       {1080, 492},
       {1213.333f, 532}},
  };
  // Kept in the order of the cases, so an index serves both; the title below relies on rts[3]
  // being the stretched panel.
  std::vector<dw::RectTransform*> rts;
  for (const Case& c : cases)
    rts.push_back(Element(c.name, canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta));
  // A child of the stretched panel, hanging from its top edge.
  dw::RectTransform* title = Element("title", rts[3], {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {300, 50});

  Step();
  for (size_t i = 0; i < rts.size(); ++i)
    ExpectRect(rts[i]->screenRect(), cases[i].min1080, cases[i].max1080,
               std::string(cases[i].name) + " at 1080");
  // The panel's top edge is at 1060; the title hangs 10 below it, so its top is 1050 and its
  // bottom 1000. Its 300 units are centred on 960.
  ExpectRect(title->screenRect(), {810, 1000}, {1110, 1050}, "title at 1080");

  // At scale 2/3 the canvas is 1024 * 1.5 = 1536 units high, so the aspect changes as well as the
  // scale, and edge anchors have to move.
  ui->SetScreenSize({1280, 1024});
  Step();
  for (size_t i = 0; i < rts.size(); ++i) {
    ExpectRect(rts[i]->screenRect(), cases[i].min1024, cases[i].max1024,
               std::string(cases[i].name) + " at 1024");
    // A resize moves the rect on the screen but must leave the position that was set on it alone.
    EXPECT_EQ(rts[i]->anchoredPosition(), cases[i].position) << cases[i].name;
  }
  // In canvas units the panel's top is 1536 - 20 = 1516 and the title's top 1506, which is 1004
  // pixels at 2/3.
  ExpectRect(title->screenRect(), {540, 970.667f}, {740, 1004}, "title at 1024");
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPositionAndSurvivesAResize) {
  dw::Canvas* canvas = MakeCanvas();
  dw::RectTransform* badge = Element("badge", canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {80, 80});
  Step();
  // What a tween does: it writes the local position.
  badge->SetLocalPosition(badge->localPosition() + dw::Vec3(-100, 0, 0));
  // The write has to reach the anchored position: if only the local position changed, the layout
  // after the resize would put the badge back at -20.
  EXPECT_EQ(badge->anchoredPosition(), Vec2(-120, -20));
  ui->SetScreenSize({1280, 1024});
  Step();
  // Still 120 canvas units from the right edge and 20 from the top.
  ExpectRect(badge->screenRect(), Vec2(1920 - 200, 1536 - 100) * (2.0f / 3.0f),
             Vec2(1920 - 120, 1536 - 20) * (2.0f / 3.0f), "badge");
}

TEST_F(LayoutTest, ScreenPointsConvertToTheElementsOwnSpaceThroughScaleAndRotation) {
  dw::Canvas* canvas = MakeCanvas();
  dw::RectTransform* box = Box("box", canvas, {100, 0}, {200, 100});
  box->SetLocalScale({2, 2, 1});
  box->SetLocalEulerAngles({0, 0, 90});
  Step();
  // Rotated a quarter turn and doubled: the box's local +x points up the screen.
  Vec2 local;
  // The point is 50 pixels above the box's centre at (100, 0). Undoing the quarter turn makes that
  // 50 along local x, and undoing the scale of 2 leaves 25.
  ASSERT_TRUE(box->ScreenPointToLocal(Centre({100, 50}), local));
  EXPECT_NEAR(local.x, 25.0f, 1e-3f);
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
  // Doubled and turned, the 200x100 box is 200 wide and 400 high on the screen: 0 to 200 across
  // and -200 to 200 up from the screen centre. Height 190 is inside only because of both changes.
  EXPECT_TRUE(box->ContainsScreenPoint(Centre({100, 190})));
  EXPECT_FALSE(box->ContainsScreenPoint(Centre({300, 0})));
  // A scale of zero flattens the box, so no local point matches a screen point; the conversion
  // reports failure instead of dividing by zero.
  box->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(box->ScreenPointToLocal(Centre({100, 0}), local));
}

// The layout places only what changed: each kind of change re-lays out the subtree it affects,
// the result equals a full layout of the tree, and a steady frame places nothing.
TEST_F(LayoutTest, OnlyTheChangedSubtreeIsLaidOutAgain) {
  dw::Canvas* canvas = MakeCanvas();
  auto* root = static_cast<dw::RectTransform*>(canvas->transform());
  dw::RectTransform* panel = Element("Panel", canvas, {0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {-20, 0});
  dw::RectTransform* title = Element("Title", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60});
  dw::RectTransform* icon = Element("Icon", title, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 0}, {40, 40});
  dw::RectTransform* side = Element("Side", canvas, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, -100});
  dw::RectTransform* badge = Element("Badge", side, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {80, 80});
  // A plain transform in between: what is under it still follows.
  dw::SceneObject* group = engine().CreateObject("Group", side);
  dw::RectTransform* deep =
      Element("Deep", group->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {3, 4}, {10, 10});
  const std::vector<dw::RectTransform*> all = {root, panel, title, icon, side, badge, deep};
  // Settles the new tree, so that the steady frame in the first case has nothing left to place.
  Step();

  struct Case {
    const char* change;
    std::function<void()> apply;
    // The rects that must be placed again; the others in the list must not be touched.
    std::vector<dw::RectTransform*> placed;
  } cases[] = {
      {"a steady frame", [] {}, {}},
      {"anchors",
       [&] {
         panel->SetAnchors({0, 0.1f}, {0.6f, 1});
       },
       {panel, title, icon}},
      {"size",
       [&] {
         title->SetSizeDelta({-10, 80});
       },
       {title, icon}},
      {"pivot",
       [&] {
         side->SetPivot({1, 0});
       },
       {side, badge, deep}},
      {"anchored position",
       [&] {
         icon->SetAnchoredPosition({-15, 2});
       },
       {icon}},
      {"a move through the transform",
       [&] { badge->SetLocalPosition(badge->localPosition() + dw::Vec3(7, 0, 0)); },
       {badge}},
      {"scale",
       [&] {
         side->SetLocalScale({0.5f, 0.5f, 1});
       },
       {side, badge, deep}},
      {"deactivated and back",
       [&] {
         side->gameObject()->SetActive(false);
         // Both calls fall between two steps, so the pass sees an active object again and still
         // has to place its subtree.
         side->gameObject()->SetActive(true);
       },
       {side, badge, deep}},
      {"moved under another parent", [&] { badge->SetParent(title, false); }, {badge}},
      {"screen size",
       [&] {
         ui->SetScreenSize({1280, 800});
       },
       all},
      {"canvas scale",
       [&] {
         // This is assigned directly, not through a setter call, so the new reference has to be
         // noticed without one.
         canvas->referenceResolution = {1600, 900};
       },
       all},
  };
  // The cases share one tree and build on each other, so their order counts: once the badge has
  // moved under the title, a change to the side panel would no longer reach it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    std::vector<uint64_t> before;
    for (dw::RectTransform* rt : all) before.push_back(rt->layoutCount());
    c.apply();
    Step();
    for (size_t i = 0; i < all.size(); ++i) {
      bool expected = std::find(c.placed.begin(), c.placed.end(), all[i]) != c.placed.end();
      // Tells only whether a rect was placed, not how many times.
      EXPECT_EQ(all[i]->layoutCount() != before[i], expected) << all[i]->gameObject()->name();
      EXPECT_FALSE(all[i]->isLayoutDirty()) << all[i]->gameObject()->name();
    }
    std::vector<dw::Vec3> incremental;
    for (dw::RectTransform* rt : all) incremental.push_back(rt->localPosition());
    // Lays out the whole tree and compares the positions exactly with those of the partial pass,
    // which shows up a rect that should have been placed and was not. The counts are read afresh
    // for each case, so this extra pass does not disturb the next one.
    root->ApplyLayoutTree();
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(all[i]->localPosition(), incremental[i])
          << all[i]->gameObject()->name() << " after a full layout";
  }
}

// A rect whose values are loaded into an inactive object is placed by the next layout pass,
// so that code reading where a hidden popup's parts are finds them in place.
TEST_F(LayoutTest, AnInactiveRectWithLoadedValuesIsPlacedByTheNextPass) {
  dw::Canvas* canvas = MakeCanvas();
  dw::RectTransform* panel = Element("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
  Step();
  dw::SceneObject* o = engine().CreateObject("Hidden", panel);
  o->SetActive(false);
  auto* hidden = o->AddComponent<dw::RectTransform>();
  // Stands in for a loader: it is handed each field's name and a reference, and writes the value
  // straight into the field, so no setter is called for it.
  struct Load {
    void operator()(const char* name, Vec2& field) {
      if (std::string_view(name) == "anchorMin" || std::string_view(name) == "anchorMax") field = Vec2(1.0f);
      if (std::string_view(name) == "anchoredPosition") field = Vec2(-30, -20);
    }
  } load;
  hidden->Fields(load);
  Step();
  EXPECT_FALSE(o->activeInHierarchy());
  // The panel is 1820x980 and measures from its centre, so its top-right corner is (910, 490); the
  // anchored position is added to that.
  EXPECT_EQ(Vec2(hidden->localPosition()), Vec2(910 - 30, 490 - 20));
}

TEST_F(LayoutTest, ACanvasReplacesThePlainTransformAndCoversTheScreen) {
  dw::Canvas* canvas = MakeCanvas();
  auto* rt = dynamic_cast<dw::RectTransform*>(canvas->transform());
  ASSERT_NE(rt, nullptr);
  // No step follows: the scale, the rect and the size must be right as soon as the screen size is
  // set.
  ui->SetScreenSize({3840, 2160});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  ExpectRect(rt->screenRect(), {0, 0}, {3840, 2160}, "canvas");
  EXPECT_EQ(rt->size(), Vec2(1920, 1080));
}

}  // namespace
}  // namespace dwtest

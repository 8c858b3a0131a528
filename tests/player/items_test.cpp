// The items' own animations in the items room: doors, movers, rotators, switches and the lift,
// made by the tests out of sight of the player and used either through the selection's dispatch
// or by calling the operation the dispatch would call. Times are measured from the use in whole
// frames of 1/60 s and allow one frame of slack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/anim/animator.h"
#include "platform/core/method_registry.h"
#include "platform/core/trace.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "player/items.h"
#include "player/selection_manager.h"
#include "player/status_light.h"
#include "player_fixture.h"
#include "ui/ui_manager.h"

namespace {

using game::Items;
using game::MovePosition;
using playertest::kFrame;

// How far a part slides in the tests that leave distanceMove alone. Tests that set distanceMove
// expect their own number instead, such as 90 degrees of yaw or 3 units of lift travel.
constexpr float kDefaultTravel = 3.284f;
const dw::Vec3 kOutOfSight{0.0f, -20.0f, 0.0f};
const dw::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const dw::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

/// An item that counts the animation hook.
class CountingItem : public Items {
  // The override replaces the base hook, so a test can tell whether an operation reached it: one
  // use of a door through the dispatch gives 1, while MoveP by itself leaves it at 0.
  DW_COMPONENT(CountingItem, Items)
 public:
  int animHooks = 0;
  void CheckAnalyticsMoveAnim() override { ++animHooks; }
};

/// `degrees` brought into -180..180, as Euler angles read back come in 0..360.
float Signed(float degrees) { return std::remainder(degrees, 360.0f); }

// Compares each axis on its own with a strict limit, so a difference of exactly eps already counts
// as apart.
bool Near(dw::Vec3 a, dw::Vec3 b, float eps = 1e-3f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

// Shared set-up for the item tests. MakeItem builds an item with every reference filled in, Use or
// a direct call starts an operation, and SecondsUntil steps frames until a visible effect appears.
// Most timed checks therefore add up successive waits from the moment of use.
class ItemsTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    LoadRoom("items_room.json");
    // A failed ASSERT inside LoadRoom leaves only LoadRoom itself, so without this check the
    // set-up would go on to use a room that did not load.
    if (HasFatalFailure()) return;
    game().inGame = true;
    green_ = dw::Texture::Solid(kGreen);
    red_ = dw::Texture::Solid(kRed);
  }

  game::GameController& game() { return *game::GameController::ins; }
  game::SelectionManager& selection() {
    return *Object("UI/GamePlay/Selection").GetComponent<game::SelectionManager>();
  }

  /// A door or button tagged "Items" out of sight, with a collider, a renderer, a status light
  /// of two materials and `parts` moving parts of its own, placed apart along x.
  CountingItem& MakeItem(MovePosition axis, int parts) {
    // The counter gives each item and its light a distinct name within a test, such as Item1 with
    // Light1, then Item2 with Light2.
    dw::SceneObject* o = engine().CreateObject("Item" + std::to_string(++made_));
    o->SetTag("Items");
    o->transform()->SetPosition(kOutOfSight);
    o->AddComponent<dw::MeshFilter>();
    o->AddComponent<dw::MeshRenderer>();
    auto* item = o->AddComponent<CountingItem>();
    item->boxCollider = o->AddComponent<dw::BoxCollider>();
    item->movePosition = axis;
    item->textureGreen = green_;
    item->textureRed = red_;
    dw::SceneObject* light = engine().CreateObject("Light" + std::to_string(made_));
    auto* renderer = light->AddComponent<dw::MeshRenderer>();
    // Two slots are needed because the status light recolours the second one, the slot that Lit
    // and Untouched read.
    renderer->SetSharedMaterials(
        {dw::MaterialLibrary::Find("Default"), dw::MaterialLibrary::Find("Default")});
    item->changeColorElevator = renderer;
    for (int i = 0; i < parts; ++i) {
      dw::SceneObject* part = engine().CreateObject("Part");
      // Parts stand 4 units apart: part 0 at x = 0, part 1 at x = 4. They have no parent, so the
      // local positions read by At are world positions too.
      part->transform()->SetPosition(kOutOfSight + dw::Vec3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f));
      item->animMove.push_back(part->transform());
    }
    return *item;
  }

  // Reads the part's current place. Tests take it before a use and compare later reads with it, so
  // the starting position never has to be written out.
  dw::Vec3 At(Items& item, int part) { return item.animMove[static_cast<size_t>(part)]->localPosition(); }
  dw::Vec3 Yaw(Items& item, int part) { return item.animMove[static_cast<size_t>(part)]->localEulerAngles(); }
  // Lit means that both the emission colour and the texture match; a light with the right colour
  // but another item's texture fails.
  bool Lit(Items& item, const dw::Color& emission, const dw::TexturePtr& texture) {
    const dw::Material& m = *item.changeColorElevator->materials()[1];
    return m.emissionColor == emission && m.mainTexture == texture;
  }
  // The state of a fresh default material, black emission and no texture, which shows that no
  // status light was ever turned on.
  bool Untouched(Items& item) {
    const dw::Material& m = *item.changeColorElevator->materials()[1];
    return m.emissionColor == dw::Color::Black() && m.mainTexture == nullptr;
  }

  /// Plays of `clip` so far, this frame's included.
  int Sounds(const std::string& clip) {
    // Flushing first brings the current frame's records into the trace that is being counted. The
    // result is a running total for the whole test, so loops compare it with a counter of their
    // own instead of expecting 1 each time.
    dw::Trace::Flush();
    return Plays(clip);
  }
  int StopsOf(const std::string& clip) {
    dw::Trace::Flush();
    return Stops(clip);
  }
  /// Seconds of whole frames until `done` holds (at most `limit`).
  template <class F>
  double SecondsUntil(F done, double limit = 10.0) {
    // Turns the number of frames stepped into seconds. The limit caps the wait, so an effect that
    // does not come ends after 600 frames by default and shows up as a wrong time instead of a
    // hang.
    return StepUntil(done, static_cast<int>(limit * 60.0)) * static_cast<double>(kFrame);
  }

  /// Uses `item` through the dispatch, as a tap after the lock-out would.
  void Use(Items& item) {
    // Puts the item straight into the selection, with no aiming or ray involved, so that Shooting
    // dispatches on the item's own status and button type.
    selection()._selection = item.transform();
    selection().canDrop = false;
    selection().Shooting();
  }

  dw::TexturePtr green_;
  dw::TexturePtr red_;

 private:
  int made_ = 0;
};

// One frame plus one per cent, about 0.0168 s. The extra keeps a result that is exactly one frame
// off from failing through rounding in the sums of frame times.
constexpr double kSlack = 1.01 / 60.0;

// Doors.

TEST_F(ItemsTest, ADownwardDoorSoundsAtHalfASecondSlidesFromOneAndAHalfAndIsUsedOnce) {
  CountingItem& door = MakeItem(MovePosition::MOVEY, 1);
  door.statusItem = game::StatusItem::ANIM;
  door.typeButton = game::TypeButton::ButtonNotKeyDoor;
  const dw::Vec3 closed = At(door, 0);
  // Everything checked up to the first wait happens inside this call, before a single frame is
  // stepped: the tag, the flag, the light and the hook.
  Use(door);
  EXPECT_EQ(door.gameObject()->tag(), "Untagged");
  EXPECT_TRUE(door.canPickUp);
  EXPECT_TRUE(Lit(door, kGreen, green_));
  EXPECT_EQ(door.animHooks, 1);

  // From here t accumulates: each SecondsUntil measures from where the last one stopped, so the
  // total stays relative to the use.
  double t = SecondsUntil([&] { return Sounds("OpenDoor") == 1; });
  EXPECT_NEAR(t, 0.5, kSlack);
  EXPECT_EQ(At(door, 0), closed) << "the door waits for its sound";
  t += SecondsUntil([&] { return At(door, 0) != closed; });
  EXPECT_NEAR(t, 1.5, kSlack);
  // Out-quad: half way through the slide the door has gone three quarters of the way.
  const int toHalfWay = static_cast<int>((2.25 - t) * 60.0 + 0.5);
  // With t near 1.5 this is about 45 frames, the 0.5 rounding to the nearest whole one. Half way
  // through, out-quad gives 1 - 0.5 * 0.5 = 0.75, or about 2.46 of the 3.284 units. The door then
  // moves some 0.036 units a frame, so the 0.06 tolerance covers a one-frame offset.
  Step(toHalfWay);
  t += toHalfWay / 60.0;
  EXPECT_NEAR(At(door, 0).y, closed.y - 0.75f * kDefaultTravel, 0.06f);
  // The easing flattens at the end: one frame early the door is about (1/90)² * 3.284 = 0.0004
  // units short, which Near already accepts. The slack takes up that frame.
  t += SecondsUntil([&] { return Near(At(door, 0), closed - dw::Vec3(0, kDefaultTravel, 0)); });
  EXPECT_NEAR(t, 3.0, kSlack);

  // A used door only gives the dispatch's click.
  Use(door);
  Run(3.0);
  EXPECT_EQ(Sounds("OpenDoor"), 1);
  // Two, because the dispatch's click sounded on the first use as well; the door's own sound stays
  // at one.
  EXPECT_EQ(Sounds("OpenDoorNotKey"), 2);
  EXPECT_TRUE(Near(At(door, 0), closed - dw::Vec3(0, kDefaultTravel, 0)));
}

// One way of sliding: the axis, the number of parts and how far each part goes. The offset is
// written as positive, and the test applies the sign for each part.
struct SlideCase {
  const char* name;
  MovePosition axis;
  int parts;
  dw::Vec3 offset;
  double animatorAt;  // seconds after use
};

// A single door starts its animator at 3.5 s, half a second after the slide timed in the previous
// test ends, while a double door starts it at 3.0 s. The positions are read at that very moment,
// so the slide must be complete by then.
TEST_F(ItemsTest, DoorsSlideTheirPartsAndStartTheirAnimation) {
  const SlideCase cases[] = {
      {"one part along y", MovePosition::MOVEY, 1, {0, kDefaultTravel, 0}, 3.5},
      {"one part along z", MovePosition::MOVEZ, 1, {0, 0, kDefaultTravel}, 3.5},
      {"double door along x", MovePosition::MOVEX, 2, {kDefaultTravel, 0, 0}, 3.0},
      {"double door along z", MovePosition::MOVEZ, 2, {0, 0, kDefaultTravel}, 3.0},
  };
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingItem& door = MakeItem(c.axis, c.parts);
    dw::Animator* animator = door.gameObject()->AddComponent<dw::Animator>();
    // Switched off beforehand, so that finding it enabled later can only come from the door.
    animator->SetEnabled(false);
    door.animatorDoor = animator;
    std::vector<dw::Vec3> closed;
    for (int i = 0; i < c.parts; ++i) closed.push_back(At(door, i));
    door.MoveDoor();
    EXPECT_NEAR(SecondsUntil([&] { return animator->enabled(); }), c.animatorAt, kSlack);
    EXPECT_TRUE(Near(At(door, 0), closed[0] - c.offset)) << "the first part goes against the axis";
    if (c.parts == 2) {
      EXPECT_TRUE(Near(At(door, 1), closed[1] + c.offset)) << "the second part goes with it";
    }
  }
}

TEST_F(ItemsTest, ASwingingDoorTurnsItsPartToTheYawItHolds) {
  CountingItem& door = MakeItem(MovePosition::ROTATIONY, 1);
  // For a rotating part distanceMove is an angle in degrees, not a length.
  door.distanceMove = 90.0f;
  const dw::Vec3 closed = At(door, 0);
  door.MoveDoor();
  // The first 1.5 s are the wait, during which the yaw must still be zero. The second run covers
  // the swing and adds two frames so that it has certainly finished.
  Run(1.5);
  EXPECT_NEAR(Yaw(door, 0).y, 0.0f, 1e-3f);
  Run(1.5 + 2.0 / 60.0);
  EXPECT_NEAR(Yaw(door, 0).y, 90.0f, 0.01f);
  EXPECT_EQ(At(door, 0), closed);
  EXPECT_TRUE(door.canPickUp);
}

struct StillDoorCase {
  const char* name;
  MovePosition axis;
  int parts;
  bool usedUp;  // untagged, unusable and lit green
};

// A slide needs one or two parts and a matching axis. With parts but no usable layout the door
// still sounds, turns green and is used up; with no parts it sounds but keeps its tag and stays
// unlit.
TEST_F(ItemsTest, DoorsWithoutAnAxisOrWithoutPartsOnlySound) {
  const StillDoorCase cases[] = {
      {"parts and MOVEOBJ", MovePosition::MOVEOBJ, 1, true},
      {"parts and NONE", MovePosition::NONE, 2, true},
      {"three parts", MovePosition::MOVEY, 3, true},
      {"no parts", MovePosition::MOVEY, 0, false},
  };
  int sounds = 0;
  for (const StillDoorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingItem& door = MakeItem(c.axis, c.parts);
    std::vector<dw::Vec3> closed;
    for (int i = 0; i < c.parts; ++i) closed.push_back(At(door, i));
    door.MoveDoor();
    // Longer than the 3.5 s after which a working single door has slid and started its animation,
    // so a late movement would be caught.
    Run(4.0);
    EXPECT_EQ(Sounds("OpenDoor"), ++sounds);
    for (int i = 0; i < c.parts; ++i) EXPECT_EQ(At(door, i), closed[static_cast<size_t>(i)]) << "part " << i;
    EXPECT_EQ(door.canPickUp, c.usedUp);
    EXPECT_EQ(door.gameObject()->tag(), c.usedUp ? "Untagged" : "Items");
    EXPECT_EQ(Lit(door, kGreen, green_), c.usedUp);
  }
}

// Unlike MoveDoor, this path plays its sound within the call, disables the collider and leaves the
// tag as it was.
TEST_F(ItemsTest, TheRewardedDoorOpensAtOnceKeepsItsTagAndStartsNoAnimation) {
  CountingItem& door = MakeItem(MovePosition::MOVEX, 2);
  dw::Animator* animator = door.gameObject()->AddComponent<dw::Animator>();
  animator->SetEnabled(false);
  door.animatorDoor = animator;
  const dw::Vec3 first = At(door, 0);
  const dw::Vec3 second = At(door, 1);
  door.MoveDoorADS();
  EXPECT_EQ(Sounds("OpenDoor"), 1);
  EXPECT_FALSE(door.boxCollider->enabled());
  EXPECT_TRUE(door.canPickUp);
  EXPECT_EQ(door.gameObject()->tag(), "Items");
  EXPECT_TRUE(Lit(door, kGreen, green_));
  Step(1);
  EXPECT_NE(At(door, 0), first) << "the slide starts with no wait";
  // Runs well past the 1.5 s slide timed for the ordinary door, so an animation started after the
  // slide would be seen by the last check.
  Run(1.5 + 0.5 + 2.0 / 60.0);
  EXPECT_TRUE(Near(At(door, 0), first - dw::Vec3(kDefaultTravel, 0, 0)));
  EXPECT_TRUE(Near(At(door, 1), second + dw::Vec3(kDefaultTravel, 0, 0)));
  EXPECT_FALSE(animator->enabled());
}

// Covers a sliding axis with no part and a part with the yaw axis. Both leave the collider on and
// the light untouched, so the item is not marked as used; the count of 2 is one sound for each.
TEST_F(ItemsTest, TheRewardedDoorWithoutPartsOrAxisOnlySounds) {
  for (const auto& [axis, parts] :
       {std::pair{MovePosition::MOVEY, 0}, std::pair{MovePosition::ROTATIONY, 1}}) {
    CountingItem& door = MakeItem(axis, parts);
    door.MoveDoorADS();
    EXPECT_TRUE(door.boxCollider->enabled());
    EXPECT_FALSE(door.canPickUp);
    EXPECT_TRUE(Untouched(door));
  }
  EXPECT_EQ(Sounds("OpenDoor"), 2);
}

// Movers.

struct MoverCase {
  const char* name;
  MovePosition axis;
  dw::Vec3 offset;  // zero: the mover does nothing at all
};

TEST_F(ItemsTest, MoversAddTheirOffsetWithTheRoadSoundAndOthersDoNothing) {
  const MoverCase cases[] = {
      {"x", MovePosition::MOVEX, {kDefaultTravel, 0, 0}},
      {"y", MovePosition::MOVEY, {0, kDefaultTravel, 0}},
      {"z", MovePosition::MOVEZ, {0, 0, kDefaultTravel}},
      {"yaw", MovePosition::ROTATIONY, {0, 0, 0}},
      {"none", MovePosition::NONE, {0, 0, 0}},
  };
  int roads = 0;
  for (const MoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingItem& mover = MakeItem(c.axis, 1);
    const dw::Vec3 start = At(mover, 0);
    // A zero offset marks the refused axes, so a single flag drives the opposite expectations for
    // the flag, tag, collider and light.
    const bool moves = c.offset != dw::Vec3(0.0f);
    mover.MoveObj();
    EXPECT_EQ(mover.canPickUp, moves);
    EXPECT_EQ(mover.gameObject()->tag(), moves ? "Untagged" : "Items");
    EXPECT_EQ(mover.boxCollider->enabled(), !moves);
    EXPECT_EQ(Lit(mover, kGreen, green_), moves);
    if (!moves) {
      // Refusal shows only as nothing happening, so the test outlasts the 2 s that a working mover
      // needs before it compares the sound count and the position.
      Run(3.0);
      EXPECT_EQ(Sounds("OpenRoad"), roads);
      EXPECT_EQ(At(mover, 0), start);
      continue;
    }
    EXPECT_NEAR(SecondsUntil([&] { return Sounds("OpenRoad") == roads + 1; }), 0.5, kSlack);
    ++roads;
    // The previous wait stopped at about 0.5 s, so that much is added back: the road sound ends
    // some 1.5 s after it began, 2 s after use. The counter was raised first because each move
    // that sounds also stops its sound once.
    EXPECT_NEAR(0.5 + SecondsUntil([&] { return StopsOf("OpenRoad") == roads; }), 2.0, kSlack);
    EXPECT_TRUE(Near(At(mover, 0), start + c.offset)) << "a mover adds its offset";
  }
}

// The axis is NONE, which MoveObj refuses, so this shows that MoveP takes its direction from its
// arguments alone.
TEST_F(ItemsTest, MovePSlidesByTheOffsetItIsGiven) {
  CountingItem& mover = MakeItem(MovePosition::NONE, 1);
  const dw::Vec3 start = At(mover, 0);
  mover.MoveP(1.0f, -2.0f, 0.5f);
  Run(2.0 + 2.0 / 60.0);
  EXPECT_TRUE(Near(At(mover, 0), start + dw::Vec3(1.0f, -2.0f, 0.5f)));
  EXPECT_EQ(mover.animHooks, 0) << "MoveP is the sequence alone";
}

// Rotators and switches.

TEST_F(ItemsTest, TheRotatorShowsItsObjectsAtOnceAndSwingsBothPartsASecondLater) {
  CountingItem& rotator = MakeItem(MovePosition::ROTATIONY, 2);
  rotator.distanceMove = 60.0f;
  dw::SceneObject* sign = engine().CreateObject("Sign");
  // Hidden first, so that seeing it active proves the rotator showed it.
  sign->SetActive(false);
  rotator.setActiveCondition = {sign};
  rotator.RotationObj();
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_FALSE(rotator.boxCollider->enabled());
  EXPECT_TRUE(rotator.canPickUp);
  EXPECT_TRUE(Lit(rotator, kGreen, green_));
  // Double slack, because the swing is noticed from a yaw already above the threshold and not from
  // its start.
  EXPECT_NEAR(SecondsUntil([&] { return Yaw(rotator, 0).y > 1e-3f; }), 1.0, 2 * kSlack);
  Run(1.5 + 1.0 / 60.0);
  EXPECT_NEAR(Yaw(rotator, 0).y, 60.0f, 0.01f);
  // The second part turns the other way. Read back it may come as 300 degrees, which Signed turns
  // into -60 before the comparison.
  EXPECT_NEAR(Signed(Yaw(rotator, 1).y), -60.0f, 0.01f);
}

// RotationObj refuses any axis but yaw, while RotationDo goes ahead with MOVEX. Code that calls
// RotationDo directly therefore skips the axis check.
TEST_F(ItemsTest, TheRotatorNeedsTheYawAxisButRotationDoDoesNot) {
  CountingItem& refused = MakeItem(MovePosition::MOVEX, 2);
  refused.RotationObj();
  Run(3.0);
  EXPECT_FALSE(refused.canPickUp);
  EXPECT_NEAR(Yaw(refused, 0).y, 0.0f, 1e-3f);

  // RotationDo is what scene bindings call.
  CountingItem& bound = MakeItem(MovePosition::MOVEX, 2);
  bound.distanceMove = 45.0f;
  // Called by name through the method registry, so the test also fails if the method is no longer
  // registered under that name.
  ASSERT_TRUE(dw::Methods::Call(bound, "RotationDo"));
  // One second of waiting, 1.5 s of swing and two frames to spare.
  Run(2.5 + 2.0 / 60.0);
  EXPECT_NEAR(Yaw(bound, 0).y, 45.0f, 0.01f);
  EXPECT_NEAR(Signed(Yaw(bound, 1).y), -45.0f, 0.01f);
}

// The light depends on having something to show, but the collider goes off in both cases, so an
// empty switch cannot be used twice through it either. The tag stays, unlike that of a door or
// mover.
TEST_F(ItemsTest, TheSwitchShowsItsObjectsLightsGreenAndDisablesItsCollider) {
  CountingItem& reader = MakeItem(MovePosition::NONE, 0);
  dw::SceneObject* a = engine().CreateObject("A");
  dw::SceneObject* b = engine().CreateObject("B");
  a->SetActive(false);
  b->SetActive(false);
  reader.setActiveCondition = {a, b};
  reader.SetActiveObj();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(Lit(reader, kGreen, green_));
  EXPECT_FALSE(reader.boxCollider->enabled());
  EXPECT_EQ(reader.gameObject()->tag(), "Items");

  CountingItem& empty = MakeItem(MovePosition::NONE, 0);
  empty.SetActiveObj();
  EXPECT_TRUE(Untouched(empty)) << "nothing to show, so no light";
  EXPECT_FALSE(empty.boxCollider->enabled());
}

// Missing references.

TEST_F(ItemsTest, AnItemWithNoneOfItsOptionalReferencesSkipsThoseSteps) {
  struct Operation {
    const char* name;
    void (*use)(Items&);
  };
  // Lambdas that capture nothing convert to plain function pointers, which lets one loop run every
  // operation on a fresh bare item.
  const Operation uses[] = {
      {"MoveDoor", [](Items& i) { i.MoveDoor(); }},     {"MoveDoorADS", [](Items& i) { i.MoveDoorADS(); }},
      {"MoveObj", [](Items& i) { i.MoveObj(); }},       {"RotationObj", [](Items& i) { i.RotationObj(); }},
      {"RotationDo", [](Items& i) { i.RotationDo(); }}, {"SetActiveObj", [](Items& i) { i.SetActiveObj(); }},
      {"MoveP", [](Items& i) { i.MoveP(0, 1, 0); }},
  };
  for (const Operation& u : uses) {
    SCOPED_TRACE(u.name);
    for (MovePosition axis : {MovePosition::MOVEY, MovePosition::ROTATIONY}) {
      dw::SceneObject* o = engine().CreateObject("Bare");
      o->SetTag("Items");
      // A plain Items with no collider, light, parts or animator. Getting through the loop without
      // a crash is most of the test.
      auto* item = o->AddComponent<Items>();
      item->movePosition = axis;
      u.use(*item);
      // Lets the delayed steps run too, since those also reach for the missing references.
      Run(3.0);
    }
  }
  // Totals over all fourteen uses, seven operations on two axes, so one more or one fewer message
  // fails.
  EXPECT_EQ(log.Count("the rotator needs two parts"), 2);
  EXPECT_EQ(log.Count("the mover has no part to move"), 2);
}

// The status light and the start step.

TEST_F(ItemsTest, TheStatusLightTakesTheTexturesItIsGiven) {
  CountingItem& light = MakeItem(MovePosition::NONE, 0);
  CountingItem& button = MakeItem(MovePosition::NONE, 0);
  button.textureGreen = dw::Texture::Solid(dw::Color::Blue());
  button.textureRed = dw::Texture::Solid(dw::Color::White());
  game::TurnStatusLight(light, game::StatusLight::Red);
  EXPECT_TRUE(Lit(light, kRed, red_));
  // The optional third argument changes where the texture comes from, not the emission colour: the
  // lamp still glows plain green although the button's own texture is blue.
  game::TurnStatusLight(light, game::StatusLight::Green, &button);
  EXPECT_TRUE(Lit(light, kGreen, button.textureGreen));
  game::TurnStatusLight(light, game::StatusLight::Red, &button);
  EXPECT_TRUE(Lit(light, kRed, button.textureRed));
  EXPECT_TRUE(Untouched(button)) << "the button lends its textures, not its light";

  // With one material there is no second slot to recolour, so the call reports it and must not
  // index past the end.
  light.changeColorElevator->SetSharedMaterials({dw::MaterialLibrary::Find("Default")});
  game::TurnStatusLight(light, game::StatusLight::Green);
  EXPECT_EQ(log.Count("needs a second material"), 1);
}

// The material field is filled in the item's first frame and is null until then, so code that runs
// earlier cannot rely on it.
TEST_F(ItemsTest, BeforeItsFirstFrameAnItemTakesItsOwnFirstMaterial) {
  CountingItem& item = MakeItem(MovePosition::NONE, 0);
  dw::MeshRenderer* renderer = item.gameObject()->GetComponent<dw::MeshRenderer>();
  renderer->SetSharedMaterials({dw::MaterialLibrary::Find("Default"), dw::MaterialLibrary::Find("Default")});
  EXPECT_EQ(item.material, nullptr);
  Step(1);
  ASSERT_NE(item.material, nullptr);
  EXPECT_EQ(item.material, renderer->materials()[0]);
  EXPECT_NE(item.material, dw::MaterialLibrary::Find("Default"))
      << "its own copy, so recolouring it changes no other";
}

// The lift.

class LiftTest : public ItemsTest {
 protected:
  // Puts the player in the cabin before any test starts, then makes a lift button whose only
  // moving part is the cabin. The button itself stays out of sight and outside the map, so lift_
  // does not travel with the cabin.
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    // Slightly above the cabin floor, so the player has to settle; up to 60 frames are allowed for
    // that.
    Teleport({0.0f, 0.05f, 8.0f});
    StepUntil([&] { return player()->isGrounded; }, 60);
    ASSERT_TRUE(player()->isGrounded) << "the player stands in the cabin";
    lift_ = &MakeItem(MovePosition::NONE, 0);
    lift_->distanceMove = 3.0f;
    lift_->animMove = {Object("Map/Cabin").transform()};
  }
  game::EnemyController& monster() { return *Object("Map/Monster").GetComponent<game::EnemyController>(); }
  bool Shown(const char* path) { return Object(path).activeSelf(); }
  /// The player wherever it hangs (a child of the cabin is no longer found at the root).
  game::PlayerMovement& rider() { return *game().playerMovement; }

  CountingItem* lift_ = nullptr;
};

// The run goes past the 6 s at which a working lift wins, so neither the immediate steps nor the
// delayed ones may have happened.
TEST_F(LiftTest, TheLiftDoesNothingWhileThePlayerIsBeingCaught) {
  game().loseGame = true;
  lift_->MoveElevator();
  Run(7.0);
  EXPECT_FALSE(monster().isEndGame);
  EXPECT_TRUE(Shown("UI/GamePlay/Stick"));
  EXPECT_FALSE(Shown("UI/Win"));
  EXPECT_TRUE(Untouched(*lift_));
  EXPECT_EQ(Sounds("MoveEvelator"), 0);
  EXPECT_TRUE(game().inGame);
  EXPECT_EQ(rider().transform()->parent(), nullptr);
}

TEST_F(LiftTest, TheLiftCarriesThePlayerDownAndWinsTheChapterSixSecondsAfterUse) {
  dw::Transform& cabin = *Object("Map/Cabin").transform();
  lift_->MoveElevator();
  EXPECT_TRUE(monster().isEndGame);
  EXPECT_TRUE(Lit(*lift_, kGreen, green_));
  EXPECT_FALSE(Shown("UI/GamePlay/Stick"));
  EXPECT_TRUE(Shown("Map/EndSign")) << "chapter 1 shows its end sign";
  EXPECT_EQ(rider().transform()->parent(), &cabin);

  double t = SecondsUntil([&] { return Sounds("MoveEvelator") == 1; });
  EXPECT_NEAR(t, 2.0, kSlack);
  EXPECT_NEAR(cabin.localPosition().y, 0.0f, 1e-3f) << "the ride starts at 2 s";
  // The player's height over the cabin as the ride starts. Comparing it again near the end shows
  // that the player came down with the floor and did not hang behind or sink through.
  const float above = rider().transform()->position().y - cabin.position().y;

  // Just before the end of the ride the player still stands in the cabin, three units down.
  const int nearlyThere = static_cast<int>((5.9 - t) * 60.0 + 0.5);
  // With t near 2 this is about 234 frames, or 3.9 s.
  Step(nearlyThere);
  t += nearlyThere / 60.0;
  EXPECT_NEAR(cabin.localPosition().y, -3.0f, 0.01f);
  EXPECT_NEAR(rider().transform()->position().y - cabin.position().y, above, 0.05f);
  EXPECT_TRUE(rider().isGrounded);
  EXPECT_FALSE(Shown("UI/Win"));

  t += SecondsUntil([&] { return Shown("UI/Win"); });
  EXPECT_NEAR(t, 6.0, kSlack);
  // The cabin reference points into the map that has just gone, so from here on the checks read
  // only the game state, the UI and the stored progress.
  EXPECT_FALSE(game().inGame);
  EXPECT_FALSE(Shown("UI/GamePlay"));
  EXPECT_EQ(game().mapController.Get(), nullptr)
      << "the map, with the cabin and its rider, went with that frame";
  EXPECT_EQ(game::Prefs::LEVEL(), 1);
}

// Chapters count from zero, so 0 is the first and 2 the last. No frame is stepped between the
// calls, so the test looks at what MoveElevator does at once and no ride gets to run.
TEST_F(LiftTest, OnlyTheFirstAndLastChaptersShowTheirEndSign) {
  for (const auto& [chapter, shown] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(chapter);
    // Hidden again each time, or the sign shown for chapter 0 would still be there for chapter 1.
    Object("Map/EndSign").SetActive(false);
    game().numLevel = chapter;
    lift_->MoveElevator();
    EXPECT_EQ(Shown("Map/EndSign"), shown);
  }
}

// The win runs on its own timing and not on the cabin's arrival: with nothing to move the player
// is not attached to anything, the lift logs the problem once, and the chapter still ends at 6 s.
TEST_F(LiftTest, ALiftWithoutACabinStillEndsTheChapterWhenTheRideWould) {
  lift_->animMove.clear();
  lift_->MoveElevator();
  EXPECT_EQ(rider().transform()->parent(), nullptr);
  EXPECT_NEAR(SecondsUntil([&] { return Shown("UI/Win"); }), 6.0, kSlack);
  EXPECT_EQ(log.Count("the lift has no cabin"), 1);
}

}  // namespace

// Pick-ups, holders and props in the props room: the item templates as the maps place them, the
// crayon holder, the rocket launchers against the boss, the egg nest, the trolley, the pushable,
// glass-breaking, bursting, spinning and dragged props. Times are measured in whole frames of
// 1/60 s from the use and allow one frame of slack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/objective_counters.h"
#include "core/prefs.h"
#include "platform/anim/animator.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/local_services.h"
#include "platform/tween/spline_follower.h"
#include "platform/ui/image.h"
#include "player/add_force.h"
#include "player/egg.h"
#include "player/explosion.h"
#include "player/items.h"
#include "player/key.h"
#include "player/pencils.h"
#include "player/rocket.h"
#include "player/rotate_on_drag_smooth.h"
#include "player/selection_manager.h"
#include "player/sensor.h"
#include "player/trolley.h"
#include "player/turn_move.h"
#include "player_fixture.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "world/turtle_controller.h"

namespace {

using game::Items;
using game::TheNumberOfItems;
using game::TypeItem;
using playertest::kFrame;

// The extra hundredth of a frame absorbs rounding, because measured times are frame counts
// multiplied by a float, and a result exactly one frame out must still pass.
constexpr double kSlack = 1.01 / 60.0;
// These four colours are compared with the material of the crayon copy in RGB, to within 1e-4, so
// they must match the tints that the crayon templates and the holder give.
const dw::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const dw::Color kBlue{0.0f, 0.4f, 1.0f, 1.0f};
const dw::Color kGreen{0.0f, 0.8f, 0.0f, 1.0f};
const dw::Color kYellow{1.0f, 0.9f, 0.0f, 1.0f};

// Compares axis by axis, so two points may be a little further apart than eps in a straight line
// and still count as near. A NaN coordinate fails the test.
bool Near(dw::Vec3 a, dw::Vec3 b, float eps = 1e-3f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}
// Alpha is left out of the comparison, so a tint that differs only in transparency counts as the
// same.
bool Same(const dw::Color& a, const dw::Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}
// Brings an angle into the range -180 to 180, so that readings given as 0 to 360 can be compared
// with signed ones: 270 becomes -90 and 350 becomes -10.
float Signed(float degrees) { return std::remainder(degrees, 360.0f); }

class PropsTest : public playertest::PlayerTest {
 protected:
  // Hides the base SetUp, installs the services on the engine first, then loads the room and marks
  // the run as started. Derived fixtures call this one before they place anything.
  void SetUp() override {
    // Picking keys sends analytics events.
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    LoadRoom("props_room.json");
    // A fatal assertion inside LoadRoom leaves only LoadRoom itself. Without this check the next
    // line would go on to dereference a game controller that may not exist.
    if (HasFatalFailure()) return;
    game().inGame = true;
  }

  // Dereferences the static instance unchecked, so it is valid only while a controller exists;
  // SetUp first calls it after the room is loaded.
  game::GameController& game() { return *game::GameController::ins; }
  game::SelectionManager& selection() {
    return *Object("UI/GamePlay/Selection").GetComponent<game::SelectionManager>();
  }
  // The enum value is the array index, so the order of theNumberOfItems must follow TypeItem. The
  // result is a reference to the live counter, and tests set it up by writing to it.
  TheNumberOfItems& Counter(TypeItem kind) { return game().theNumberOfItems[static_cast<size_t>(kind)]; }

  /// A copy of content template `file` at `at`, after its start step.
  dw::SceneObject& Place(const std::string& file, dw::Vec3 at) {
    auto tmpl = engine().GetSystem<dw::ContentLibrary>()->LoadTemplate(file);
    EXPECT_TRUE(tmpl) << tmpl.error();
    dw::SceneObject* o = dw::Instantiate(**tmpl, at, dw::Quat(1, 0, 0, 0));
    Step(1);
    return *o;
  }

  /// A box of `size` at `at` with a renderer (so the dispatch takes it) and a box collider.
  dw::SceneObject& Box(const std::string& name, dw::Vec3 at, float size = 1.0f) {
    // Unlike Place, this takes no step, so a caller can add components and fill in their fields
    // before the next frame runs.
    dw::SceneObject* o = engine().CreateObject(name);
    o->transform()->SetPosition(at);
    o->transform()->SetLocalScale(dw::Vec3(size));
    o->AddComponent<dw::MeshFilter>()->mesh = dw::MeshLibrary::Find("Cube");
    o->AddComponent<dw::MeshRenderer>();
    o->AddComponent<dw::BoxCollider>();
    return *o;
  }
  // Tests pass false for gravity to keep a prop hanging where it was placed, so that a velocity
  // measured later comes from the push or the blast and not from falling.
  dw::Rigidbody& Body(dw::SceneObject& o, bool gravity) {
    auto* rb = o.AddComponent<dw::Rigidbody>();
    rb->SetUseGravity(gravity);
    return *rb;
  }

  /// Uses `item` through the dispatch, as a tap after the lock-out would.
  void Use(Items& item) {
    // Setting the selection by hand bypasses aiming, so the item need not be in front of the
    // camera. Clearing canDrop on each call lets a test use several items back to back.
    selection()._selection = item.transform();
    selection().canDrop = false;
    selection().Shooting();
  }

  int Sounds(const std::string& clip) {
    // Flushing first makes sure that lines still buffered are counted. The count runs from the
    // start of the test, which is why the looped tests expect growing totals.
    dw::Trace::Flush();
    return Plays(clip);
  }
  template <class F>
  double SecondsUntil(F done, double limit = 10.0) {
    // Turns the number of frames stepped into seconds, so 72 frames read as 1.2 s. The default
    // limit gives up after 600 frames.
    return StepUntil(done, static_cast<int>(limit * 60.0)) * static_cast<double>(kFrame);
  }
  // Looks at root objects only, so a piece parented under something else would not be counted.
  int CountRoots(const std::string& name) {
    int n = 0;
    for (dw::SceneObject* o : engine().roots())
      if (o->name() == name) ++n;
    return n;
  }
};

// The templates as the maps place them.

struct TemplateCase {
  const char* file;
  // The name the component reports for its real type. The test fetches it through the base class
  // Items, so this is what tells a BowTie from a Key.
  const char* component;
  TypeItem typeItem;
  game::StatusItem statusItem;
  // For keys this is the index into numberKeys; for crayons it is the place of the colour among
  // the records, red 0 to yellow 3.
  int id;
};

// Places, checks and uses one template after another in a single room without resetting the
// counters, so the totals at the end add up over the table: seven KEY rows, four crayons and one
// rocket.
TEST_F(PropsTest, EveryPickUpTemplateIsTakenByTheUseDispatch) {
  using game::StatusItem;
  const TemplateCase cases[] = {
      {"templates/items/key_green.json", "Key", TypeItem::KEY, StatusItem::PICK, 0},
      {"templates/items/key_purple.json", "Key", TypeItem::KEY, StatusItem::PICK, 4},
      {"templates/items/bow_tie_key.json", "BowTie", TypeItem::KEY, StatusItem::PICK, 1},
      {"templates/items/card_orange.json", "Key", TypeItem::KEY, StatusItem::PICK, 2},
      {"templates/items/card_light_blue.json", "Key", TypeItem::KEY, StatusItem::PICK, 3},
      {"templates/items/card_white.json", "Key", TypeItem::KEY, StatusItem::PICK, 5},
      {"templates/items/egg.json", "Key", TypeItem::KEY, StatusItem::PICK, 6},
      {"templates/items/crayon_red.json", "Pencils", TypeItem::PENCILS, StatusItem::PICK, 0},
      {"templates/items/crayon_blue.json", "Pencils", TypeItem::PENCILS, StatusItem::PICK, 1},
      {"templates/items/crayon_green.json", "Pencils", TypeItem::PENCILS, StatusItem::PICK, 2},
      {"templates/items/crayon_yellow.json", "Pencils", TypeItem::PENCILS, StatusItem::PICK, 3},
      {"templates/items/rocket.json", "Items", TypeItem::ROCKET, StatusItem::PICK, 0},
      {"templates/items/battery.json", "Batteries", TypeItem::BATTERIES, StatusItem::PICK, 0},
      {"templates/items/remote_control.json", "Items", TypeItem::REMOTECONTROL, StatusItem::PICK, 0},
      {"templates/items/drone_lens.json", "UpdateDrone", TypeItem::UPDATEDRONE, StatusItem::PICK, 0},
      {"templates/items/toy_0.json", "Items", TypeItem::NONE, StatusItem::ITEMFUTILE, 0},
      {"templates/items/toy_1.json", "Items", TypeItem::NONE, StatusItem::ITEMFUTILE, 1},
      {"templates/items/toy_2.json", "Items", TypeItem::NONE, StatusItem::ITEMFUTILE, 2},
      {"templates/items/toy_3.json", "Items", TypeItem::NONE, StatusItem::ITEMFUTILE, 3},
      {"templates/items/toy_4.json", "Items", TypeItem::NONE, StatusItem::ITEMFUTILE, 4},
  };
  float x = -2.0f;
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A battery is in the world only once the remote has been picked up, the remote only before.
    game::Prefs::SAVE_REMOTECONTROL(c.typeItem == TypeItem::BATTERIES ? 1 : 0);
    // Moves 0.2 m along x before each placement, so the twenty templates stand from x = -1.8 to x
    // = 2.0 and do not pile up on one spot.
    dw::SceneObject& o = Place(c.file, dw::Vec3(x += 0.2f, 1.0f, 0.0f));
    ASSERT_TRUE(o.activeSelf()) << "placed in view";
    EXPECT_EQ(o.tag(), "Items");
    EXPECT_NE(o.GetComponent<dw::BoxCollider>(), nullptr) << "the selection ray needs a collider on the root";
    // Fetched as the base class, since the dispatch handles keys, crayons, batteries and plain
    // items alike through Items.
    Items* item = o.GetComponent<Items>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType().name, c.component);
    EXPECT_EQ(item->typeItem, c.typeItem);
    EXPECT_EQ(item->statusItem, c.statusItem);
    EXPECT_EQ(item->id, c.id);
    // The reference is taken before the use because some items may be destroyed and others just
    // switched off. It turns false on destruction, where the plain reference `o` would dangle.
    dw::Ref<dw::SceneObject> ref(&o);
    Use(*item);
    Step(1);
    // The order matters: the destroyed case is tested first, so activeSelf is asked only of an
    // object that still exists.
    EXPECT_TRUE(!ref || !ref->activeSelf()) << "a used pick-up leaves the world";
  }
  // Checks that the id reached the right slot: ids 0, 1 and 6 each occur once in the table, so
  // each of these slots holds exactly one.
  EXPECT_EQ(game().numberKeys[0].number, 1);
  EXPECT_EQ(game().numberKeys[1].number, 1) << "the bow tie is key 1";
  EXPECT_EQ(game().numberKeys[6].number, 1) << "the egg is key 6";
  EXPECT_EQ(Counter(TypeItem::KEY).number, 7) << "keys, cards and the egg all count as keys";
  EXPECT_EQ(Counter(TypeItem::PENCILS).number, 4);
  EXPECT_EQ(Counter(TypeItem::ROCKET).number, 1);
  EXPECT_EQ(game::Prefs::SAVE_CAMUPDATEDRONE(), 1);
}

// Places each key template and compares the renderer's material with the tint that its id selects
// in colorKey. The bow tie is the row without a tint and must still glow.
TEST_F(PropsTest, KeysGlowInTheColourOfTheirIdAndKeysWithoutATintKeepNoMaterial) {
  struct Case {
    const char* file;
    bool tinted;
  };
  const Case cases[] = {
      {"templates/items/key_green.json", true},    {"templates/items/key_purple.json", true},
      {"templates/items/card_orange.json", true},  {"templates/items/card_light_blue.json", true},
      {"templates/items/card_white.json", true},   {"templates/items/egg.json", true},
      {"templates/items/bow_tie_key.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dw::SceneObject& o = Place(c.file, dw::Vec3(0.0f, 1.0f, 2.0f));
    Items* item = o.GetComponent<Items>();
    ASSERT_NE(item, nullptr);
    // Holds for the bow tie as well as for the tinted keys; the rocket at the end is the contrast,
    // a plain item whose material is captured.
    EXPECT_EQ(item->material, nullptr) << "a key's own start step does not capture material";
    const dw::Material& look = *o.GetComponent<dw::MeshRenderer>()->materials().front();
    if (c.tinted) {
      // The cast is sound because the tinted rows are those whose component is a Key. The bow tie
      // reports another type and takes the other branch.
      auto* key = static_cast<game::Key*>(item);
      // Guards the index on the next line. A negative id also fails here, since it turns into a
      // huge unsigned number.
      ASSERT_LT(static_cast<size_t>(key->id), key->colorKey.size());
      const dw::Color tint = key->colorKey[static_cast<size_t>(key->id)];
      EXPECT_TRUE(Same(look.color, tint));
      EXPECT_TRUE(Same(look.emissionColor, tint));
      // Compares addresses, not colours: the key must hold the very material that the renderer
      // draws with, or changing it later would not show.
      EXPECT_EQ(key->materialKey.get(), &look);
    } else {
      EXPECT_TRUE(look.isEmitting()) << "the bow tie's knot glows by itself";
    }
  }
  // Two keys of one template tint their own copies of the material.
  dw::SceneObject& green = Place("templates/items/key_green.json", dw::Vec3(1.0f, 1.0f, 2.0f));
  dw::SceneObject& purple = Place("templates/items/key_purple.json", dw::Vec3(-1.0f, 1.0f, 2.0f));
  // If both keys shared one material, the tint applied last would colour both and the two colours
  // would be equal.
  EXPECT_FALSE(Same(green.GetComponent<dw::MeshRenderer>()->materials().front()->color,
                    purple.GetComponent<dw::MeshRenderer>()->materials().front()->color));
  // A plain item still captures its material.
  dw::SceneObject& rocket = Place("templates/items/rocket.json", dw::Vec3(0.0f, 1.0f, 3.0f));
  EXPECT_NE(rocket.GetComponent<Items>()->material, nullptr);
}

// Crayons and their holder.

class CrayonTest : public PropsTest {
 protected:
  // The base goes first because Place needs the engine's content and the loaded room. The failure
  // check is repeated since a fatal assertion in the base returns only from the base.
  void SetUp() override {
    PropsTest::SetUp();
    if (HasFatalFailure()) return;
    // The holder and the crayons have the same component type, game::Pencils, so a use of either
    // one goes through the same dispatch.
    holder_ = Place("templates/items/pencil_holder.json", dw::Vec3(0.0f, 0.15f, 4.0f))
                  .GetComponent<game::Pencils>();
  }
  game::Pencils& Crayon(const std::string& colour) {
    return *Place("templates/items/crayon_" + colour + ".json", dw::Vec3(1.0f, 0.1f, 2.0f))
                .GetComponent<game::Pencils>();
  }
  dw::BoxCollider& HolderCollider() { return *holder_->boxCollider; }
  // Searches by name on each call and gives null once the copy has landed and gone. Tests call it
  // again instead of keeping a pointer that would dangle.
  dw::SceneObject* Copy() { return engine().Find("CrayonCopy"); }
  // Needs a copy in flight, as the result of Copy is dereferenced unchecked.
  dw::Color CopyColour() { return Copy()->GetComponent<dw::MeshRenderer>()->materials().front()->color; }

  game::Pencils* holder_ = nullptr;
};

// Picks crayons in one order and expects them back in record order. Yellow, green and blue have
// ids 3, 2 and 1, so they come back as blue, green, yellow.
TEST_F(CrayonTest, APutBackCrayonTakesTheColourOfTheFirstRecordStillCounted) {
  struct Case {
    const char* name;
    std::vector<std::string> picked;
    std::vector<dw::Color> putBack;
  };
  const Case cases[] = {
      {"red then blue", {"red", "blue"}, {kRed, kBlue}},
      {"blue then red: the records' order, not the picking order", {"blue", "red"}, {kRed, kBlue}},
      {"yellow, green, blue", {"yellow", "green", "blue"}, {kBlue, kGreen, kYellow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheNumberOfItems& crayons = Counter(TypeItem::PENCILS);
    // Ten is well above the three crayons a case puts back at most, so the objective is not met
    // midway and the holder stays in use.
    crayons.quantityToReach = 10;
    for (const std::string& colour : c.picked) Use(Crayon(colour));
    EXPECT_EQ(crayons.number, static_cast<int>(c.picked.size()));
    for (const dw::Color& expected : c.putBack) {
      Use(*holder_);
      ASSERT_NE(Copy(), nullptr);
      EXPECT_TRUE(Same(CopyColour(), expected));
      EXPECT_EQ(Copy()->tag(), "Untagged");
      // The copy's own sphere collider must be off while it travels to its place.
      EXPECT_FALSE(Copy()->GetComponent<dw::SphereCollider>()->enabled());
      EXPECT_TRUE(Near(Copy()->transform()->localScale(), dw::Vec3(0.05f, 0.1f, 0.05f), 1e-4f))
          << "the tenth-size copy comes out at the crayon's size";
      // Allows two seconds for a flight of one and a half. The copy must be gone before the next
      // use, or Copy could find the old one and the holder would still be switched off.
      StepUntil([&] { return Copy() == nullptr; }, 120);
    }
    EXPECT_EQ(crayons.number, 0);
    // A record left above zero would be put back first in the next case and spoil its expected
    // order.
    for (const game::Parameter& record : crayons.parameter) EXPECT_EQ(record.numberPara, 0);
  }
}

// Follows one copy through both legs of its flight, then a second, then a refusal. The carried
// count is checked right after a use, and the count still to reach after the landing.
TEST_F(CrayonTest, TheHolderIsOffWhileACopyFallsAndTakesTheNextOneAfterItLands) {
  TheNumberOfItems& crayons = Counter(TypeItem::PENCILS);
  crayons.quantityToReach = 4;
  Use(Crayon("red"));
  Use(Crayon("blue"));
  // The copy appears 0.25 m to the side of the holder, and both legs of its flight are measured
  // from this point.
  const dw::Vec3 start = holder_->transform()->position() + dw::Vec3(0.25f, 0.0f, 0.0f);

  Use(*holder_);
  EXPECT_EQ(crayons.number, 1);
  EXPECT_FALSE(HolderCollider().enabled());
  ASSERT_NE(Copy(), nullptr);
  EXPECT_TRUE(Near(Copy()->transform()->position(), start));
  // The transform is kept only for the first leg, while the copy surely exists. The second wait
  // asks Copy again, because it ends when the object is destroyed.
  dw::Transform* copy = Copy()->transform();
  const double across = SecondsUntil([&] { return Near(copy->position(), start + dw::Vec3(0, 0, -6)); });
  EXPECT_NEAR(across, 1.0, kSlack) << "the copy crosses 6 m along -z in a second";
  EXPECT_FALSE(HolderCollider().enabled()) << "no second crayon while the first is on its way";
  const double down = SecondsUntil([&] { return Copy() == nullptr; });
  // The two legs are added before comparing, so the whole flight of 90 frames has one frame of
  // slack instead of one for each leg.
  EXPECT_NEAR(across + down, 1.5, kSlack) << "then drops 5 m in half a second and lands";
  EXPECT_EQ(Sounds("DropItem"), 1);
  EXPECT_TRUE(HolderCollider().enabled());
  EXPECT_EQ(crayons.quantityToReach, 3);

  Use(*holder_);
  EXPECT_TRUE(Same(CopyColour(), kBlue)) << "the next crayon goes in";
  // The flight takes 1.5 s, so this leaves six frames to spare for the landing.
  Run(1.6);
  EXPECT_EQ(crayons.quantityToReach, 2);
  EXPECT_EQ(crayons.number, 0);

  // Nothing is carried now but two crayons are still wanted, so the refusal comes from the empty
  // hand and not from a finished objective.
  Use(*holder_);
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 1) << "without a crayon the holder refuses";
  EXPECT_EQ(Copy(), nullptr);
  EXPECT_EQ(crayons.quantityToReach, 2);
}

// Three crayons are picked for an objective of two. The one left over shows that the holder closes
// because the objective reached zero and not because the hand is empty.
TEST_F(CrayonTest, TheHolderSwitchesOffForGoodWhenItsObjectiveIsMet) {
  TheNumberOfItems& crayons = Counter(TypeItem::PENCILS);
  crayons.quantityToReach = 2;
  for (const char* colour : {"red", "blue", "green"}) Use(Crayon(colour));
  Use(*holder_);
  Run(1.6);
  // One crayon is still wanted after the first landing, so the holder must be open again here.
  EXPECT_TRUE(HolderCollider().enabled());
  Use(*holder_);
  Run(1.6);
  EXPECT_EQ(crayons.quantityToReach, 0);
  EXPECT_FALSE(HolderCollider().enabled());
  // Waits well past another flight time, so that a delayed switching on of the collider would be
  // noticed.
  Run(3.0);
  EXPECT_FALSE(HolderCollider().enabled()) << "a full holder never comes back";
  EXPECT_EQ(crayons.number, 1);
}

// Rockets against the boss.

class RocketTest : public PropsTest {
 protected:
  // Builds the boss, its broken version, the kill zone and the key card, and the launchers last of
  // all.
  void SetUp() override {
    PropsTest::SetUp();
    if (HasFatalFailure()) return;
    boss_ = Place("templates/boss/turtle.json", dw::Vec3(0.0f, 0.0f, 14.0f))
                .GetComponent<game::TurtleController>();
    broken_ = engine().CreateObject("BossBroken");
    // Starts hidden, and the pieces are its children, so they come into play only when the broken
    // boss is shown.
    broken_->SetActive(false);
    for (int i = 0; i < 2; ++i) {
      dw::SceneObject& piece = Box("Piece", dw::Vec3(static_cast<float>(i), 1.0f, 14.0f), 0.5f);
      piece.transform()->SetParent(broken_->transform());
      pieces_.push_back(&Body(piece, false));
    }
    // Left active on purpose: the third hit has to switch it off, while the card has to go the
    // other way.
    killZone_ = engine().CreateObject("FootZone");
    card_ = engine().CreateObject("Card5");
    card_->SetActive(false);
    // Must stay last: Launcher copies the pointers to the boss, the pieces, the zone and the card
    // into each rocket, and they would still be null or missing if it ran earlier.
    for (int i = 0; i < 3; ++i) launchers_.push_back(&Launcher(i));
  }

  game::Rocket& Launcher(int id) {
    // Ids 0, 1 and 2 stand at x = -2, 0 and 2, far enough apart for boxes one metre wide.
    dw::SceneObject& o = Box("Launcher" + std::to_string(id), dw::Vec3(-2.0f + 2.0f * id, 0.5f, 4.0f));
    o.SetTag("Items");
    auto* rocket = o.AddComponent<game::Rocket>();
    rocket->typeItem = TypeItem::ROCKET;
    rocket->statusItem = game::StatusItem::RELEASE;
    rocket->id = id;
    // The flight time in seconds; the test below expects the explosion this long after the launch.
    rocket->timeMove = 1.2f;
    rocket->boxCollider = o.GetComponent<dw::BoxCollider>();
    dw::SceneObject* rig = engine().CreateObject("Rig");
    rig->transform()->SetPosition(o.transform()->position());
    // The bullet and its target share the rig as parent, so their local positions are in the same
    // space and can be compared directly.
    dw::SceneObject* bullet = engine().CreateObject("Bullet", rig->transform());
    bullet->SetActive(false);
    dw::SceneObject* target = engine().CreateObject("Target", rig->transform());
    // With the rig at height 0.5 and z = 4 this is height 2.5 and z = 13 in the world, one metre
    // in front of the boss's origin.
    target->transform()->SetLocalPosition(dw::Vec3(0.0f, 2.0f, 9.0f));
    target->SetActive(false);
    dw::SceneObject* flash = engine().CreateObject("Flash");
    flash->SetActive(false);
    rocket->bullet = bullet->transform();
    rocket->targetBullet = target->transform();
    rocket->vfxExplosion = flash;
    rocket->turtleController = boss_;
    rocket->turtleBreak = broken_;
    // Each launcher gets the whole list of pieces, since whichever one scores the last hit has to
    // blow them apart.
    for (dw::Rigidbody* rb : pieces_) rocket->rbTurtle.push_back(rb);
    rocket->boxdiePlayer = killZone_;
    rocket->keyCardTurtle = card_;
    return *rocket;
  }
  // The animator flag stands for the counterattack, so the tests need not wait for any shot from
  // the boss.
  bool Counterattacking() { return boss_->animator->GetBool("AttackCanon"); }
  // Clears the flag between launches. If it were still set from the previous hit, the wait for the
  // next counterattack would end at once with a time of zero.
  void Calm() { boss_->animator->SetBool("AttackCanon", false); }

  game::TurtleController* boss_ = nullptr;
  dw::SceneObject* broken_ = nullptr;
  dw::SceneObject* killZone_ = nullptr;
  dw::SceneObject* card_ = nullptr;
  std::vector<dw::Rigidbody*> pieces_;
  std::vector<game::Rocket*> launchers_;
};

// Fires the launchers in turn. The carried count falls at the launch and the count to reach at the
// hit, so the third hit takes the latter from 1 to 0 and breaks the boss.
TEST_F(RocketTest, TwoHitsBringTheCounterattackTwoSecondsLaterAndTheThirdBreaksTheBoss) {
  TheNumberOfItems& rockets = Counter(TypeItem::ROCKET);
  rockets.number = 3;
  rockets.quantityToReach = 3;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("launcher " + std::to_string(i));
    game::Rocket& launcher = *launchers_[static_cast<size_t>(i)];
    Calm();
    Use(launcher);
    EXPECT_EQ(Sounds("RocketLaunch"), i + 1);
    // The boss is told which launcher fired, by its id, already at the launch.
    EXPECT_EQ(boss_->idCanon, i);
    EXPECT_EQ(rockets.number, 2 - i);
    EXPECT_EQ(launcher.gameObject()->tag(), "Untagged");
    EXPECT_FALSE(launcher.boxCollider->enabled());
    EXPECT_TRUE(launcher.bullet->gameObject()->activeSelf());
    EXPECT_TRUE(launcher.vfxExplosion->activeSelf());

    // No frame has run since the use, so this measures the whole flight, 72 frames for 1.2 s.
    const double flight = SecondsUntil([&] { return Sounds("ExplosionRocket") == i + 1; });
    EXPECT_NEAR(flight, 1.2, kSlack);
    EXPECT_TRUE(Near(launcher.bullet->localPosition(), launcher.targetBullet->localPosition()));
    EXPECT_FALSE(launcher.bullet->gameObject()->activeSelf());
    EXPECT_TRUE(launcher.targetBullet->gameObject()->activeSelf()) << "the hit shows on the boss";
    EXPECT_EQ(rockets.quantityToReach, 2 - i);
    if (i < 2) {
      EXPECT_FALSE(card_->activeSelf());
      // The wait begins in the frame of the explosion, so the two seconds count from the hit and
      // not from the launch.
      EXPECT_NEAR(SecondsUntil([&] { return Counterattacking(); }), 2.0, kSlack);
      EXPECT_TRUE(boss_->gameObject()->activeSelf());
    } else {
      EXPECT_TRUE(card_->activeSelf()) << "the key card shows at the last hit";
      EXPECT_TRUE(broken_->activeSelf());
      EXPECT_FALSE(boss_->gameObject()->activeSelf());
      EXPECT_FALSE(killZone_->activeSelf());
      // The blast reaches the velocities through the physics, so a few frames pass before they are
      // read.
      Step(3);
      for (dw::Rigidbody* piece : pieces_) EXPECT_GT(piece->velocity().y, 5.0f) << "the pieces fly apart";
    }
    // Gives the hit effect time to vanish and lets what this launch started finish before the next
    // one.
    Run(4.0);
    EXPECT_FALSE(launcher.targetBullet->gameObject()->activeSelf()) << "the hit effect goes again";
  }
}

// A refused launcher must keep its tag and its collider, which a successful launch takes away;
// without them it could not be picked and used later.
TEST_F(RocketTest, ALauncherUsedWithoutARocketRefusesAndWorksLater) {
  TheNumberOfItems& rockets = Counter(TypeItem::ROCKET);
  rockets.quantityToReach = 3;
  game::Rocket& launcher = *launchers_[1];
  Use(launcher);
  // Half a second is waited so that a launch started with a delay would also be caught.
  Run(0.5);
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 1);
  EXPECT_EQ(Sounds("RocketLaunch"), 0);
  EXPECT_EQ(launcher.gameObject()->tag(), "Items");
  EXPECT_TRUE(launcher.boxCollider->enabled());
  EXPECT_FALSE(launcher.bullet->gameObject()->activeSelf());

  rockets.number = 1;
  Use(launcher);
  EXPECT_EQ(Sounds("RocketLaunch"), 1);
  EXPECT_EQ(rockets.number, 0);
  EXPECT_EQ(boss_->idCanon, 1);
}

// The egg nest.

TEST_F(PropsTest, TheNestHandsOutItsKeyOnceWhenTheObjectiveReachesExactlyZero) {
  dw::SceneObject& nest = Box("NestDrop", dw::Vec3(0.0f, 1.0f, 4.0f));
  auto* egg = nest.AddComponent<game::Egg>();
  egg->typeItem = TypeItem::KEY;
  egg->boxCollider = nest.GetComponent<dw::BoxCollider>();
  dw::SceneObject* sign = engine().CreateObject("NestSign");
  egg->setAciveObj = sign;
  dw::SceneObject* key = engine().CreateObject("Key4");
  // The start is set at x = -1 so that the end shows how often the key slid: one slide of 3 m ends
  // at 2, a second would end at 5.
  key->transform()->SetPosition(dw::Vec3(-1.0f, 1.0f, 4.0f));
  key->SetActive(false);
  egg->handKey = key;
  TheNumberOfItems& eggs = Counter(TypeItem::KEY);
  // One egg more than the nest needs, so that a delivery beyond the goal can be made and must not
  // hand out the key again.
  eggs.number = 3;
  eggs.quantityToReach = 2;

  const dw::Vec3 laidAt = nest.transform()->position() + dw::Vec3(0.25f, 0.0f, 0.0f);
  for (int delivery = 1; delivery <= 3; ++delivery) {
    SCOPED_TRACE("delivery " + std::to_string(delivery));
    // Called directly, so the third delivery goes ahead although the second has switched the
    // nest's collider off.
    egg->ReleaseEggsBirds();
    EXPECT_EQ(eggs.number, 3 - delivery);
    EXPECT_FALSE(egg->boxCollider->enabled());
    dw::SceneObject* copy = engine().Find("EggCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Near(copy->transform()->position(), laidAt));
    EXPECT_EQ(copy->tag(), "Untagged");
    dw::Transform* path = copy->transform();
    // The extra frame is there because the egg has moved only in the frame after its wait of 0.2 s
    // is over.
    EXPECT_NEAR(SecondsUntil([&] { return path->position().x < laidAt.x; }), 0.2 + kFrame, kSlack)
        << "the egg waits a moment, then slides";
    double t = 0.2 + kFrame;
    // Continues from the moment the slide began, so adding the frames of this wait gives the time
    // since the egg was laid.
    t += SecondsUntil([&] { return engine().Find("EggCopy") == nullptr; });
    EXPECT_NEAR(t, 0.5, kSlack);
    // Goes 1, 0, -1 over the three deliveries.
    EXPECT_EQ(eggs.quantityToReach, 2 - delivery);
    EXPECT_EQ(key->activeSelf(), delivery >= 2);
    // Closed only after the second delivery, when the count is exactly zero; at 1 and at -1 the
    // collider is on again.
    EXPECT_EQ(egg->boxCollider->enabled(), delivery != 2) << "the nest closes when it is full";
    Run(1.2);
  }
  // Counted after all three deliveries, so a second hand-out at the third would show here as 2.
  EXPECT_EQ(Sounds("CollectKey"), 1);
  EXPECT_TRUE(game().showRewards);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_TRUE(Near(key->transform()->position(), dw::Vec3(2.0f, 1.0f, 4.0f)))
      << "the key slides out 3 m, once";

  eggs.number = 0;
  egg->ReleaseEggsBirds();
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 1) << "an empty hand lays nothing";
  EXPECT_EQ(engine().Find("EggCopy"), nullptr);
}

// The trolley and the drone upgrade.

TEST_F(PropsTest, TheTrolleyRollsAndUncoversTheUpgradeOnlyWhenItIsNotOwned) {
  struct Case {
    const char* name;
    int owned;
    bool checkText;
    bool shown;
    int lines;
  };
  const Case cases[] = {
      {"not owned", 0, true, true, 1},
      {"owned in an earlier run", 1, true, false, 1},
      {"a trolley without the line", 0, false, false, 0},
  };
  int lines = 0;
  // Each case builds its own cart and lens and removes them at the end, while the sound counts
  // carry on through the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written for each case because the saved value outlives the objects of the case before.
    game::Prefs::SAVE_CAMUPDATEDRONE(c.owned);
    dw::SceneObject& cart = Box("Trolley", dw::Vec3(0.0f, 0.5f, 4.0f));
    auto* follower = cart.AddComponent<dw::SplineFollower>();
    auto* trolley = cart.AddComponent<game::Trolley>();
    trolley->typeItem = TypeItem::TROLLEY;
    trolley->statusItem = game::StatusItem::RELEASE;
    trolley->boxCollider = cart.GetComponent<dw::BoxCollider>();
    trolley->splineFollower = follower;
    trolley->checkText = c.checkText;
    dw::SceneObject& lens = Place("templates/items/drone_lens.json", dw::Vec3(0.0f, 1.0f, 6.0f));
    // Hidden after its start step, so that only the trolley can bring it into view.
    lens.SetActive(false);
    trolley->updateDrone = &lens;

    Use(*trolley);
    EXPECT_TRUE(follower->follow) << "the trolley rolls off at once";
    EXPECT_FALSE(trolley->boxCollider->enabled());
    // Half a second is 30 frames. The lens is still hidden after 28 and judged after 31, which
    // leaves a frame or so on either side.
    const int frames = static_cast<int>(0.5 * 60.0 + 0.5);
    Step(frames - 2);
    EXPECT_FALSE(lens.activeSelf());
    Step(3);
    EXPECT_EQ(lens.activeSelf(), c.shown);
    // The expected total grows to 1, then 2, and stays at 2 for the trolley without the line.
    lines += c.lines;
    EXPECT_EQ(Sounds("voiceCharacter2"), lines);
    dw::Destroy(&cart);
    dw::Destroy(&lens);
    Step(1);
  }
  // One for each case: the trolley is heard rolling even when it uncovers nothing.
  EXPECT_EQ(Sounds("Trolley"), 3);
}

// Follows the icon from the pick-up to its place in the HUD, checking the sprite, the enlarged
// size on the way and the time of arrival.
TEST_F(PropsTest, TakingTheLensOwnsTheUpgradeAndFliesItsIconIntoTheHud) {
  game::Prefs::SAVE_CAMUPDATEDRONE(0);
  dw::SceneObject& lens = Place("templates/items/drone_lens.json", dw::Vec3(0.0f, 1.0f, 3.0f));
  Use(*lens.GetComponent<Items>());
  EXPECT_EQ(game::Prefs::SAVE_CAMUPDATEDRONE(), 1);
  EXPECT_FALSE(lens.activeSelf());
  game::GamePlayUI& hud = *game::UIManager::ins->gamePlay;
  dw::Image& icon = *hud.itemFly;
  EXPECT_TRUE(icon.gameObject()->activeSelf());
  // The sprite list is indexed by TypeItem, so its order must follow the enum.
  EXPECT_EQ(icon.sprite, hud.imgItems[static_cast<size_t>(TypeItem::UPDATEDRONE)]);
  Run(0.5);
  EXPECT_NEAR(icon.transform()->localScale().x, 2.0f, 1e-3f);
  // Half a second has already been played, so it is added to give the time since the pick-up;
  // about 1.2 s should remain.
  const double arrive = 0.5 + SecondsUntil([&] { return !icon.gameObject()->activeSelf(); });
  EXPECT_NEAR(arrive, 1.7, kSlack);
  EXPECT_TRUE(Near(icon.transform()->localPosition(), hud.flyUpdateDrone->localPosition(), 0.5f));
}

// Props.

struct PushCase {
  const char* name;
  const char* tag;
  // This flag and the next are copied to the prop and say whose touch may push it; the tag is who
  // actually touches it.
  bool player;
  bool drone;
  bool pushed;
  dw::Vec3 from;  // where the pusher starts, from the prop; it moves straight at the prop
};

// The directions are chosen so that plain momentum cannot pass for a push: the player comes in
// along x but the prop must leave along z, and the drone's prop must leave against the drone's own
// motion.
TEST_F(PropsTest, APushedPropFliesAlongTheWorldForwardOrAwayFromThePlayer) {
  const PushCase cases[] = {
      {"the player walking in from the side shoves it along +z", "Player", true, false, true, {1.0f, 0, 0}},
      {"the drone knocks it away from the player, against its own push",
       "Drone",
       false,
       true,
       true,
       {0, 0, 1.0f}},
      {"a prop the player cannot push", "Player", false, true, false, {1.0f, 0, 0}},
      {"a prop the drone cannot push", "Drone", true, false, false, {0, 0, 1.0f}},
  };
  int impacts = 0;
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The drone comes from beyond the prop, driving it towards the player.
    dw::SceneObject& prop = Box("Crate", dw::Vec3(1.0f, 1.0f, 4.0f), 0.6f);
    Body(prop, false);
    auto* push = prop.AddComponent<game::AddForce>();
    push->player = c.player;
    push->drone = c.drone;
    dw::SceneObject& pusher = Box("Pusher", prop.transform()->position() + c.from, 0.4f);
    pusher.SetTag(c.tag);
    // Drives the pusher at 3 m/s towards the prop: from {1, 0, 0} gives a velocity of {-3, 0, 0}.
    // The gap between the boxes is 0.5 m, crossed in about 10 of the 40 frames.
    Body(pusher, false).SetVelocity(-3.0f * c.from);
    Step(40);
    const dw::Vec3 v = prop.GetComponent<dw::Rigidbody>()->velocity();
    if (c.pushed) {
      ++impacts;
      if (std::string(c.tag) == "Player") {
        EXPECT_GT(v.z, 3.0f);
      } else {
        const dw::Vec3 away =
            glm::normalize(prop.transform()->position() - player()->transform()->position());
        // A dot product above 0.9 allows about 25 degrees off the line away from the player.
        EXPECT_GT(glm::dot(glm::normalize(v), away), 0.9f);
      }
    } else {
      EXPECT_LT(v.z, 0.1f) << "only the pusher's own momentum moves it";
    }
    EXPECT_EQ(Sounds("PropImpact"), impacts);
    dw::Destroy(&prop);
    dw::Destroy(&pusher);
    // The next case uses the same spot, so the old prop and pusher must be gone before it starts.
    Step(1);
  }
}

TEST_F(PropsTest, ThePlayerWalkingIntoABallKicksItAlongTheWorldForwardOnce) {
  // A light ball 2 m to the player's right; the player walks right into it on the keyboard.
  const dw::Vec3 feet = player()->transform()->position();
  dw::SceneObject* ball = engine().CreateObject("Ball");
  // Raised by its own radius, so the ball starts resting at the height of the player's feet.
  ball->transform()->SetPosition(feet + dw::Vec3(2.0f, 0.19f, 0.0f));
  ball->AddComponent<dw::SphereCollider>()->SetRadius(0.19f);
  Body(*ball, true);
  auto* push = ball->AddComponent<game::AddForce>();
  push->player = true;
  // Lets the ball settle first; the count taken next is the baseline, so a sound made while
  // settling does not matter.
  Step(10);
  const int before = Sounds("PropImpact");
  // Switches the player from the stick to the keyboard, without which the key below would not move
  // it.
  player()->editor = true;
  Key(dw::Key::D, true);
  StepUntil([&] { return Sounds("PropImpact") > before; }, 60);
  Key(dw::Key::D, false);
  ASSERT_EQ(Sounds("PropImpact"), before + 1) << "the player's capsule reached the ball";
  // The kick lands at the next physics step; one frame later the ball runs along +z at `force`
  // (less what rolling on the floor takes in a step or two).
  Step(2);
  const dw::Vec3 v = ball->GetComponent<dw::Rigidbody>()->velocity();
  // The speed is compared with `force` itself, within a quarter, as rolling has already slowed the
  // ball a little.
  EXPECT_NEAR(v.z, push->force, 0.25f * push->force);
  EXPECT_GT(v.x, 0.0f) << "and it was shoved along the walk, not left as a wall";
  Run(1.0);
  EXPECT_EQ(Sounds("PropImpact"), before + 1) << "one touch, one kick";
  EXPECT_GT(ball->transform()->position().z, feet.z + 1.0f);
  dw::Destroy(ball);
  Step(1);
}

TEST_F(PropsTest, ASensorBreaksTheGlassItFallsOnAndNothingElse) {
  struct Case {
    const char* tag;
    bool breaks;
  };
  int broken = 0;
  for (const Case c : {Case{"Glasses", true}, Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    dw::SceneObject& glass = Box("Glass", dw::Vec3(0.0f, 0.5f, 4.0f));
    glass.SetTag(c.tag);
    auto* animator = glass.AddComponent<dw::Animator>();
    // Starts switched off, so finding it on afterwards is the sign that the glass was broken.
    animator->SetEnabled(false);
    // The ball's underside is 0.85 m above the top of the glass, so one second is enough for it to
    // land.
    dw::SceneObject& ball = Box("Ball", dw::Vec3(0.0f, 2.0f, 4.0f), 0.3f);
    Body(ball, true);
    ball.AddComponent<game::Sensor>();
    Run(1.0);
    broken += c.breaks ? 1 : 0;
    // The total stays at 1 through the second case, so a sound from the untagged box would be
    // caught.
    EXPECT_EQ(Sounds("BrokenGlass"), broken);
    EXPECT_EQ(glass.GetComponent<dw::BoxCollider>()->enabled(), !c.breaks);
    EXPECT_EQ(animator->enabled(), c.breaks);
    dw::Destroy(&glass);
    dw::Destroy(&ball);
    Step(1);
  }
}

// The defaults cut the crate into five pieces along each axis, 5 × 5 × 5 = 125, each 0.2 m in
// size.
TEST_F(PropsTest, ABurstWithTheDefaultsMakes125PiecesBlownOutward) {
  dw::SceneObject& crate = Box("Crate", dw::Vec3(0.0f, 3.0f, 4.0f));
  Body(crate, false);
  auto* burst = crate.AddComponent<game::Explosion>();
  Step(1);
  // Half the width of the block of pieces: 5 × 0.2 / 2 = 0.5.
  EXPECT_FLOAT_EQ(burst->cubesPivotDistance, 0.5f);
  Key(dw::Key::T, true);
  Step(1);
  Key(dw::Key::T, false);
  EXPECT_FALSE(crate.activeSelf());
  std::vector<dw::SceneObject*> pieces;
  for (dw::SceneObject* o : engine().roots())
    if (o->name() == "Crate piece") pieces.push_back(o);
  ASSERT_EQ(pieces.size(), 125u);
  dw::SceneObject* low = nullptr;
  dw::SceneObject* high = nullptr;
  for (dw::SceneObject* piece : pieces) {
    EXPECT_TRUE(Near(piece->transform()->localScale(), dw::Vec3(0.2f)));
    EXPECT_FLOAT_EQ(piece->GetComponent<dw::Rigidbody>()->mass(), 0.2f);
    const dw::Vec3 at = piece->transform()->position();
    // The crate's centre is (0, 3, 4). The first piece is 0.5 below it on each axis, and the last
    // is 4 × 0.2 = 0.8 further, at 0.3 above the centre.
    if (Near(at, dw::Vec3(-0.5f, 2.5f, 3.5f))) low = piece;
    if (Near(at, dw::Vec3(0.3f, 3.3f, 4.3f))) high = piece;
  }
  ASSERT_NE(low, nullptr) << "the first piece sits at the corner, cubesPivot below the centre";
  ASSERT_NE(high, nullptr) << "the last piece four steps of 0.2 further on every axis";
  // The starting grid is checked before these frames run, because the blast then moves the pieces
  // off it.
  Step(2);
  const dw::Vec3 vLow = low->GetComponent<dw::Rigidbody>()->velocity();
  const dw::Vec3 vHigh = high->GetComponent<dw::Rigidbody>()->velocity();
  EXPECT_LT(vLow.x, -0.5f);
  EXPECT_LT(vLow.z, -0.5f);
  EXPECT_GT(vHigh.x, 0.5f);
  EXPECT_GT(vHigh.y, 0.5f);
  EXPECT_GT(vHigh.z, 0.5f);
}

// The two supports differ only in name and in x, and the crates are built alike, so nothing else
// in the setup can explain why one bursts.
TEST_F(PropsTest, APropBurstsWhenItLandsOnTheFloorOnly) {
  dw::SceneObject& floor = Box("Floor", dw::Vec3(-1.5f, 0.25f, 4.0f));
  dw::SceneObject& table = Box("Table", dw::Vec3(1.5f, 0.25f, 4.0f));
  std::vector<dw::SceneObject*> crates;
  for (dw::SceneObject* under : {&floor, &table}) {
    dw::SceneObject& crate =
        Box(under->name() + "Crate", under->transform()->position() + dw::Vec3(0, 2, 0), 0.5f);
    Body(crate, true);
    // A second collider beside the solid one from Box. The solid one holds the crate up, while
    // this larger trigger reaches past it to sense what the crate lands on.
    auto* sensor = crate.AddComponent<dw::BoxCollider>();
    sensor->SetIsTrigger(true);
    sensor->SetSize(dw::Vec3(1.2f));
    crate.AddComponent<game::Explosion>();
    crates.push_back(&crate);
  }
  Run(1.5);
  EXPECT_FALSE(crates[0]->activeSelf());
  EXPECT_EQ(CountRoots("FloorCrate piece"), 125);
  EXPECT_TRUE(crates[1]->activeSelf()) << "a crate on the table stays whole";
  EXPECT_EQ(CountRoots("TableCrate piece"), 0);
}

// Sixty frames make one second, so the rates can be read as distances. With a start yaw of 90 the
// object's own forward is +x, which separates a drift in its own space from one in the world's.
TEST_F(PropsTest, SpinnersTurnAndDriftAtTheirRatesInTheirSpace) {
  struct Case {
    const char* name;
    dw::Vec3 turn;
    dw::Vec3 move;
    bool world;
    float yawAfter;
    dw::Vec3 driftAfter;
  };
  const Case cases[] = {
      {"a turn of 90 degrees a second", {0, 90, 0}, {0, 0, 0}, false, 180.0f, {0, 0, 0}},
      {"a drift along its own forward", {0, 0, 0}, {0, 0, 1}, false, 90.0f, {1, 0, 0}},
      {"a drift along the world's forward", {0, 0, 0}, {0, 0, 1}, true, 90.0f, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::SceneObject* o = engine().CreateObject("Spinner");
    o->transform()->SetPosition(dw::Vec3(0.0f, 2.0f, 4.0f));
    o->transform()->SetEulerAngles(dw::Vec3(0.0f, 90.0f, 0.0f));
    auto* spin = o->AddComponent<game::Turn_Move>();
    // The fields hold whole numbers, so a fraction written in the table would be cut off here.
    spin->TurnX = static_cast<int32_t>(c.turn.x);
    spin->TurnY = static_cast<int32_t>(c.turn.y);
    spin->TurnZ = static_cast<int32_t>(c.turn.z);
    spin->MoveX = static_cast<int32_t>(c.move.x);
    spin->MoveY = static_cast<int32_t>(c.move.y);
    spin->MoveZ = static_cast<int32_t>(c.move.z);
    spin->World = c.world;
    Step(60);
    // One frame at 90 degrees a second is 1.5 degrees, so the tolerance allows a turn that is one
    // frame early or late.
    EXPECT_NEAR(Signed(o->transform()->eulerAngles().y), Signed(c.yawAfter), 1.6f);
    // One frame at 1 m/s is just under 0.017 m, so this too allows for one frame.
    EXPECT_TRUE(Near(o->transform()->position(), dw::Vec3(0.0f, 2.0f, 4.0f) + c.driftAfter, 0.02f));
    dw::Destroy(o);
    Step(1);
  }
}

TEST_F(PropsTest, DraggingAcrossAPropTurnsItButADragFromTheHudNeverReachesIt) {
  const dw::Camera& camera = *dw::Camera::main();
  const dw::Vec3 eye = camera.transform()->position();
  // Placed 3 m straight ahead of the camera, so the prop fills the middle of the screen and can be
  // dragged from both sides of the centre.
  dw::SceneObject& prop = Box("Globe", eye + camera.transform()->forward() * 3.0f, 1.5f);
  auto* turn = prop.AddComponent<game::RotateOnDragSmooth>();
  const dw::Vec2 centre = ui().screenSize() * 0.5f;
  ASSERT_EQ(ui().RaycastTop(centre + dw::Vec2(-40.0f, 0.0f)), &Object("UI/GamePlay/Panel"))
      << "the HUD panel covers the left half of the prop";
  // Together with the check above this makes sure that the two drags really begin on different
  // things; if the HUD layout changed, the test would stop here.
  ASSERT_EQ(ui().RaycastTop(centre + dw::Vec2(40.0f, 0.0f)), nullptr);

  struct Case {
    const char* name;
    float startX;
    bool turns;
  };
  // Ten moves of 8 pixels make 80. The second drag runs from -60 to +20 and so ends over the open
  // half of the prop, which shows that the starting point decides who owns the drag.
  for (const Case c : {Case{"a drag starting on the prop", 40.0f, true},
                       Case{"a drag starting on the HUD panel", -60.0f, false}}) {
    SCOPED_TRACE(c.name);
    const float before = turn->_rotateAmount;
    const dw::Quat rotation = prop.transform()->rotation();
    dw::Vec2 at = centre + dw::Vec2(c.startX, 0.0f);
    ui().PointerDown(-1, at);
    Step(1);
    for (int i = 0; i < 10; ++i) {
      at.x += 8.0f;
      ui().PointerMove(-1, at);
      // A frame runs after each move, so the prop sees a series of small movements and not one
      // jump.
      Step(1);
    }
    ui().PointerUp(-1, at);
    Step(1);
    if (c.turns) {
      EXPECT_GT(turn->_rotateAmount, before + 5.0f) << "a drag to the right turns it";
      // Both sides are brought to the signed range, since the amount keeps adding up while the yaw
      // read back wraps around.
      EXPECT_NEAR(Signed(prop.transform()->eulerAngles().y), Signed(turn->_rotateAmount), 0.01f);
    } else {
      EXPECT_EQ(turn->_rotateAmount, before);
      EXPECT_TRUE(dw::Approximately(prop.transform()->rotation(), rotation));
    }
    // Once the pointer is up the prop rests.
    const float settled = turn->_rotateAmount;
    Step(10);
    // An exact comparison: after the release there must be no coasting at all.
    EXPECT_EQ(turn->_rotateAmount, settled);
  }
}

}  // namespace

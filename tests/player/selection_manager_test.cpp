// The selection under the view centre and the use dispatch, in the selection room: items are
// made by the tests, either in view of a camera the test places or out of sight and selected by
// hand, and they record which of their operations the dispatch called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/prefs.h"
#include "core/toy_counter.h"
#include "platform/core/trace.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/local_services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/items.h"
#include "player/selection_manager.h"
#include "player_fixture.h"
#include "services/manager_ads.h"
#include "ui/tutorial_controller.h"

namespace {

using game::Items;
using game::Prefs;
using game::StatusItem;
using game::TypeButton;
using game::TypeItem;

/// An item that writes down every operation the dispatch calls on it.
class RecordingItem : public Items {
  DW_COMPONENT(RecordingItem, Items)
 public:
  // Operations in the order they were called. The overrides below write their name here and don't
  // call the base class, so no door moves and no pencil is taken; whatever else a test sees change
  // was done by the dispatch itself.
  std::vector<std::string> calls;
  // Counts exact names, so "MoveDoor" does not include "MoveDoorADS".
  int Count(const std::string& operation) const {
    int n = 0;
    for (const auto& c : calls) n += c == operation;
    return n;
  }

  void FlickerButton() override { calls.push_back("FlickerButton"); }
  void MoveDoor() override { calls.push_back("MoveDoor"); }
  void MoveDoorADS() override { calls.push_back("MoveDoorADS"); }
  void MoveObj() override { calls.push_back("MoveObj"); }
  void RotationObj() override { calls.push_back("RotationObj"); }
  void SetActiveObj() override { calls.push_back("SetActiveObj"); }
  void PickUpPencils() override { calls.push_back("PickUpPencils"); }
  void ReleasePencils() override { calls.push_back("ReleasePencils"); }
  void ActiveCheckQuantityPencils() override { calls.push_back("ActiveCheckQuantityPencils"); }
  void MoveEvelatorChangeAreaMap1() override { calls.push_back("MoveEvelatorChangeAreaMap1"); }
  void SetActiveButton() override { calls.push_back("SetActiveButton"); }
  void KeyCardEndGameMap1() override { calls.push_back("KeyCardEndGameMap1"); }
  void MiniGameChooseTrueColor() override { calls.push_back("MiniGameChooseTrueColor"); }
  void ReleaseRocket() override { calls.push_back("ReleaseRocket"); }
  void UpdateAccessoryDrone() override { calls.push_back("UpdateAccessoryDrone"); }
  void PickRocket() override { calls.push_back("PickRocket"); }
  void ReleaseTrolley() override { calls.push_back("ReleaseTrolley"); }
  void KeyCardEndGameMap2() override { calls.push_back("KeyCardEndGameMap2"); }
  void CheckAnalyticsMoveAnim() override { calls.push_back("CheckAnalyticsMoveAnim"); }
  void ReleaseEggsBirds() override { calls.push_back("ReleaseEggsBirds"); }
  void CheckAnalyticsPickUp() override { calls.push_back("CheckAnalyticsPickUp"); }
  void SpeechItemMap() override { calls.push_back("SpeechItemMap"); }
  void MiniGame1Map1() override { calls.push_back("MiniGame1Map1"); }
  void MoveElevator() override { calls.push_back("MoveElevator"); }
};

// Where the camera stands in most view tests. Items are placed ahead of it on +z: one at z = -5
// has its centre 3 units away and its near face at 2.5.
const dw::Vec3 kEye{0.0f, 1.7f, -8.0f};
/// Below the floor, where no ray of the tests looks.
const dw::Vec3 kOutOfSight{0.0f, -20.0f, 0.0f};
// Colour of a toy icon whose count is zero; kinds still held are white.
const dw::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Fixture for the selection tests. MakeItem builds an item; then either Aim and a stepped frame
// let the ray select it, or Use selects it by hand and runs the dispatch directly. Results are
// read from the item's `calls`, the trace through Sounds and Events, and the key, item and toy
// counters. Those counts and the trace carry over within a test, so loops either reset them or
// compare differences.
class SelectionTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    CaptureTrace("audio,analytics");
    LoadRoom("selection_room.json");
    // A fatal failure inside LoadRoom returns only from LoadRoom, so it is checked here before
    // game() dereferences a controller that may not exist.
    if (HasFatalFailure()) return;
    game().inGame = true;
    // Waits here once, so the tests of the rewarded door can ask for a video straight away.
    WaitForRewardedVideo();
  }

  game::GameController& game() { return *game::GameController::ins; }
  game::SelectionManager& selection() {
    return *Object("UI/GamePlay/Selection").GetComponent<game::SelectionManager>();
  }
  std::vector<game::SaveItemFutile>& toyRecords() { return game::GameManager::ins->dataItemFutile; }
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }

  /// An item tagged `tag` with a collider (and a renderer unless told otherwise) at `at`.
  RecordingItem& MakeItem(StatusItem status, TypeItem kind, TypeButton button, dw::Vec3 at = kOutOfSight,
                          const std::string& tag = "Items", bool renderer = true) {
    // Names are numbered from Item1 in order of creation. The toy test looks up "Item1" to see
    // whether a collected toy is gone, so a change to this scheme breaks it.
    dw::SceneObject* o = engine().CreateObject("Item" + std::to_string(++made_));
    o->SetTag(tag);
    o->transform()->SetPosition(at);
    o->AddComponent<dw::BoxCollider>();
    // The renderer is optional because the dispatch ignores a selection that has none; one test
    // needs exactly that.
    if (renderer) {
      o->AddComponent<dw::MeshFilter>();
      o->AddComponent<dw::MeshRenderer>();
    }
    auto* item = o->AddComponent<RecordingItem>();
    item->statusItem = status;
    item->typeItem = kind;
    item->typeButton = button;
    return *item;
  }
  /// A plain scene object, shown or hidden.
  dw::SceneObject& MakeObject(const std::string& name, bool active) {
    dw::SceneObject* o = engine().CreateObject(name);
    o->SetActive(active);
    return *o;
  }

  /// Selects `item` by hand and uses it as a tap after the lock-out would.
  void Use(Items& item) {
    // Sets the selection without a ray, so the item may lie out of sight. Clearing canDrop lifts
    // the half-second lock-out, which would otherwise swallow the second of two uses in the same
    // frame. A test of the lock-out itself has to call Shooting directly.
    selection()._selection = item.transform();
    selection().canDrop = false;
    selection().Shooting();
  }

  /// The main camera leaves the player and looks from `from` towards `at`.
  void Aim(dw::Vec3 from, dw::Vec3 at) {
    dw::Camera* camera = dw::Camera::main();
    // The blender is switched off before the camera is placed, or it could move the camera back in
    // the next frame. `from` and `at` must differ, since their difference is the view direction.
    camera->gameObject()->GetComponent<dw::CameraBlender>()->SetEnabled(false);
    camera->transform()->SetPositionAndRotation(from, dw::LookRotation(at - from));
  }

  // Writes the counts per kind and keeps the stored total equal to their sum, as the toy doors use
  // both: {2, 2, 2, 1, 0} stores 7. There must be at least as many records as numbers, because the
  // index isn't checked.
  void SetToys(const std::vector<int>& numbers) {
    int total = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      toyRecords()[i].number = numbers[i];
      total += numbers[i];
    }
    Prefs::SAVE_TOYS(total);
  }
  std::vector<int> Toys() {
    std::vector<int> out;
    for (const auto& r : toyRecords()) out.push_back(r.number);
    return out;
  }
  dw::Color Icon(int i) {
    return Object("UI/GamePlay/Toy" + std::to_string(i)).GetComponent<dw::Image>()->color;
  }
  std::string Label(int i) {
    return Object("UI/GamePlay/ToyLabel" + std::to_string(i)).GetComponent<dw::Text>()->text;
  }
  /// Plays of `clip` and analytics events `name` so far, this frame's included.
  int Sounds(const std::string& clip) {
    dw::Trace::Flush();
    return Plays(clip);
  }
  int Events(const std::string& name) {
    dw::Trace::Flush();
    // The space at the end keeps an event whose longer name starts with `name` out of the count.
    return TraceCount("analytics " + name + " ");
  }
  // Keys are indexed by id and counters by the numeric value of the item kind. Both return
  // references, so a test can set a count as well as read it.
  int& Keys(int id) { return game().numberKeys[static_cast<size_t>(id)].number; }
  int& Counter(TypeItem kind) { return game().theNumberOfItems[static_cast<size_t>(kind)].number; }

 private:
  int made_ = 0;
};

// The use button and the ray.

TEST_F(SelectionTest, LookingAwayDropsTheSelectionUnlessTheUsePopupIsUp) {
  // The two cases differ only in the popup. With it down, looking away clears the selection and
  // hides the use button; with it up, both stay even though the ray hits nothing.
  struct Case {
    bool popupUse;
    bool selectedAfter;
    bool buttonAfter;
  };
  for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(c.popupUse ? "use popup up" : "use popup down");
    Object("UI/GamePlay/PopupUse").SetActive(c.popupUse);
    RecordingItem& door =
        MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor, {0, 1.7f, -5});
    Aim(kEye, {0, 1.7f, -5});
    Step(2);
    EXPECT_EQ(selection()._selection.Get(), door.transform());
    EXPECT_TRUE(Shown("UI/GamePlay/Use"));

    // Turns the camera right round, from +z to -z, so the door is behind it.
    Aim(kEye, kEye + dw::Vec3(0, 0, -1));
    Step(1);
    EXPECT_EQ(selection()._selection.Get() != nullptr, c.selectedAfter);
    EXPECT_EQ(Shown("UI/GamePlay/Use"), c.buttonAfter);
    dw::Destroy(door.gameObject());
    // With the popup up the selection outlives the look away, so it is cleared by hand along with
    // the door.
    selection()._selection.Reset();
    Step(1);
  }
}

// Calls Shooting directly, because Use would clear the lock-out under test. The presses come at 0,
// 0.3 and 0.55 seconds. The last one counts although it is only 0.25 after the second, so an
// ignored press doesn't start the half second again.
TEST_F(SelectionTest, TwoUsesWithinHalfASecondAreOne) {
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor);
  // The popup keeps the hand-made selection alive while frames run; the door is out of sight, and
  // without the popup it would be dropped.
  Object("UI/GamePlay/PopupUse").SetActive(true);
  selection()._selection = door.transform();
  selection().Shooting();
  Run(0.3);
  selection().Shooting();
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 1);
  Run(0.25);
  selection().Shooting();
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 2) << "0.55 s after the first use the next one counts";
}

// Both keys go through the real input path: the ray selects the door, the key is down for one
// frame, and the refusal sound counts the uses. Exactly one more sound means that one press is one
// use.
TEST_F(SelectionTest, TheHKeyAndTheUseActionUseTheItemInView) {
  for (dw::Key key : {dw::Key::H, dw::Key::E}) {
    SCOPED_TRACE(static_cast<int>(key));
    const int before = Sounds("NotOpenDoorKey");
    RecordingItem& door =
        MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor, {0, 1.7f, -5});
    Aim(kEye, {0, 1.7f, -5});
    Step(2);
    Key(key, true);
    Step(1);
    Key(key, false);
    // Longer than the half-second lock-out, so the second key isn't ignored because of the first.
    Run(0.6);
    EXPECT_EQ(Sounds("NotOpenDoorKey"), before + 1);
    dw::Destroy(door.gameObject());
    Step(1);
  }
}

TEST_F(SelectionTest, ASelectionWithoutItemsOrWithoutARendererIsIgnored) {
  // Without Items: a tagged crate with a renderer.
  dw::SceneObject& crate = *engine().CreateObject("Crate");
  // Carries the tag the selection looks for but no Items component, so the dispatch has to check
  // for the component before using it.
  crate.SetTag("Items");
  crate.AddComponent<dw::MeshFilter>();
  crate.AddComponent<dw::MeshRenderer>();
  selection()._selection = crate.transform();
  selection().Shooting();
  // Without a renderer: a key door that would refuse with a sound.
  RecordingItem& bare = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor, kOutOfSight,
                                 "Items", /*renderer=*/false);
  Use(bare);
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 0);
  EXPECT_TRUE(bare.calls.empty());
}

TEST_F(SelectionTest, TheRayLooksThroughThePlayersOwnCapsule) {
  // The player stands between the camera and the item; even tagged as an item it is not taken.
  player()->gameObject()->SetTag("Items");
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor, {0, 1.0f, -5});
  // The camera looks along z at a height of 1.0, low enough to pass through the player's capsule.
  // The door must still be the selection, although the player carries the same tag and is nearer.
  Aim({0, 1.0f, -11}, {0, 1.0f, -5});
  Step(2);
  EXPECT_EQ(selection()._selection.Get(), door.transform());
}

// In drone mode the tag decides. A drone item within range is used as soon as the ray meets it,
// without a key press; an ordinary item is selected but not used. In none of the cases does the
// use button appear.
TEST_F(SelectionTest, InDroneModeADroneItemIsUsedOnTouchAndItemsOfferNoButton) {
  struct Case {
    std::string tag;
    float distance;
    bool used;
    bool selected;
  };
  game().droneControl->SetActive(true);
  // The range is 3, so a near face at 2.5 is reached and one at 4.0 is not.
  selection().distanceRaycast = 3.0f;
  for (const Case& c : {Case{"ItemsDrone", 2.5f, true, true}, Case{"ItemsDrone", 4.0f, false, false},
                        Case{"Items", 2.5f, false, true}}) {
    SCOPED_TRACE(c.tag + " at " + std::to_string(c.distance));
    const int before = Sounds("NotOpenDoorKey");
    // The default box reaches half a unit from its centre, hence the added 0.5. For distance 2.5
    // the centre lies at z = -8 + 2.5 + 0.5 = -5.
    const dw::Vec3 at = kEye + dw::Vec3(0, 0, c.distance + 0.5f);  // the near face at `distance`
    RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor, at, c.tag);
    Object("UI/GamePlay/PopupUse").SetActive(true);
    // The popup keeps an old selection when the ray finds nothing, so it is cleared before each
    // case; otherwise the out-of-range case could still hold an earlier one.
    selection()._selection.Reset();
    Aim(kEye, at);
    Step(2);
    EXPECT_EQ(Sounds("NotOpenDoorKey"), before + (c.used ? 1 : 0));
    EXPECT_EQ(selection()._selection.Get() == door.transform(), c.selected);
    EXPECT_FALSE(Shown("UI/GamePlay/Use"));
    dw::Destroy(door.gameObject());
    Run(0.6);
  }
}

// Merely looking at the remote control changes the HUD: the use tutorial appears and the look
// control goes away, while the use button stays so the player can follow the tutorial.
TEST_F(SelectionTest, TheRemoteControlHoldsThePlayerWithTheUseButtonDuringItsTutorial) {
  MakeItem(StatusItem::PICK, TypeItem::REMOTECONTROL, TypeButton::NONE, {0, 1.7f, -5});
  Aim(kEye, {0, 1.7f, -5});
  Step(2);
  EXPECT_TRUE(Shown("UI/GamePlay/TutorialUse"));
  EXPECT_FALSE(Shown("UI/GamePlay/Look"));
  EXPECT_TRUE(Shown("UI/GamePlay/Use"));
}

// Keys, key doors and readers.

TEST_F(SelectionTest, KeyDoorsOpenWithTheKeyAndReadersTakeIt) {
  // A null `sound` or `call` means that none is expected. `keysAfter` shows the difference between
  // the two kinds: a door (ANIM) leaves the key in place, a reader (SETACTIVE) takes it, so 1
  // becomes 0. Only the door without its key shows the offer.
  struct Case {
    const char* name;
    StatusItem status;
    int keys;
    bool canPickUp;
    const char* sound;
    const char* call;
    int keysAfter;
    bool offerShown;
  };
  const Case cases[] = {
      {"door with key", StatusItem::ANIM, 1, false, "OpenDoorKey", "MoveDoor", 1, false},
      {"door without key", StatusItem::ANIM, 0, false, "NotOpenDoorKey", nullptr, 0, true},
      {"door done", StatusItem::ANIM, 1, true, nullptr, nullptr, 1, false},
      {"reader with key", StatusItem::SETACTIVE, 1, false, "OpenDoorKey", "SetActiveObj", 0, false},
      {"reader without key", StatusItem::SETACTIVE, 0, false, "NotOpenDoorKey", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key count is set at index 1 to match the door's id below; a key under another id would
    // not open it.
    Keys(1) = c.keys;
    RecordingItem& door = MakeItem(c.status, TypeItem::NONE, TypeButton::ButtonKeyDoor);
    door.id = 1;
    door.canPickUp = c.canPickUp;
    door.adsObjToys = &MakeObject("Offer", false);
    const int open = Sounds("OpenDoorKey"), refused = Sounds("NotOpenDoorKey");
    Use(door);
    EXPECT_EQ(Sounds("OpenDoorKey") - open, c.sound && std::string(c.sound) == "OpenDoorKey" ? 1 : 0);
    EXPECT_EQ(Sounds("NotOpenDoorKey") - refused,
              c.sound && std::string(c.sound) == "NotOpenDoorKey" ? 1 : 0);
    if (c.call) {
      EXPECT_EQ(door.Count(c.call), 1);
    } else {
      EXPECT_EQ(door.Count("MoveDoor") + door.Count("SetActiveObj"), 0);
    }
    EXPECT_EQ(Keys(1), c.keysAfter);
    EXPECT_EQ(door.adsObjToys->activeSelf(), c.offerShown);
  }
}

// Three doors with id 2 share a single key. Each opens and speaks once, and the count is still 1
// at the end, so opening a door must not use the key up.
TEST_F(SelectionTest, OneKeyOpensEveryDoorOfItsId) {
  Keys(2) = 1;
  for (int i = 0; i < 3; ++i) {
    RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor);
    door.id = 2;
    Use(door);
    EXPECT_EQ(door.Count("MoveDoor"), 1) << "door " << i;
    EXPECT_EQ(door.Count("SpeechItemMap"), 1);
  }
  EXPECT_EQ(Keys(2), 1);
}

// Two keys are picked in each case. Both are counted, but the event goes out once while the
// tutorial is open (0) and not at all after it (1).
TEST_F(SelectionTest, PickingAKeyCountsItAndSendsTheTutorialEventOnce) {
  struct Case {
    int tutorial;
    int events;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.tutorial);
    Prefs::TUTORIAL(c.tutorial);
    // This preference remembers that the event was sent. It is reset for each case, so the second
    // case shows the effect of TUTORIAL and not of the first case's event.
    Prefs::FB_CLICK_KEY_TUTORIALS(0);
    // The event is counted in two places, the trace and the log, and both must agree.
    const int sent = Events("CLICK_KEY_TUTORIALS"), logged = log.Count("CLICK_KEY_TUTORIALS");
    Keys(0) = 0;
    Counter(TypeItem::KEY) = 0;
    for (int i = 0; i < 2; ++i) {
      RecordingItem& key = MakeItem(StatusItem::PICK, TypeItem::KEY, TypeButton::NONE);
      Use(key);
      EXPECT_FALSE(key.gameObject()->activeSelf());
      EXPECT_EQ(key.Count("CheckAnalyticsPickUp"), 1);
    }
    EXPECT_EQ(Keys(0), 2);
    EXPECT_EQ(Counter(TypeItem::KEY), 2);
    EXPECT_EQ(Events("CLICK_KEY_TUTORIALS") - sent, c.events);
    EXPECT_EQ(log.Count("CLICK_KEY_TUTORIALS") - logged, c.events);
  }
}

// The toy door.

TEST_F(SelectionTest, AToyDoorOpensOnlyForEnoughToys) {
  // The price is 5 toys of whatever kinds. A total of 4 is refused and nothing is taken; 5 leaves
  // 0; 2 + 2 + 2 + 1 = 7 leaves 2. A refusal shows the offer and keeps the sign, an opening hides
  // the sign and leaves the offer down.
  struct Case {
    std::vector<int> toys;
    bool opens;
    int toysAfter;
  };
  const Case cases[] = {{{1, 1, 1, 1, 0}, false, 4}, {{1, 1, 1, 1, 1}, true, 0}, {{2, 2, 2, 1, 0}, true, 2}};
  for (const Case& c : cases) {
    SetToys(c.toys);
    SCOPED_TRACE(Prefs::SAVE_TOYS());
    RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonNotKeyDoor);
    door.objToys = &MakeObject("Sign", true);
    door.adsObjToys = &MakeObject("Offer", false);
    Use(door);
    EXPECT_EQ(door.Count("MoveDoor"), c.opens ? 1 : 0);
    EXPECT_EQ(door.adsObjToys->activeSelf(), !c.opens);
    EXPECT_EQ(door.objToys->activeSelf(), !c.opens);
    EXPECT_EQ(Prefs::SAVE_TOYS(), c.toysAfter);
  }
}

// The door collects its 5 toys kind by kind from the first: 2, then 2, then 1 of the third, so {2,
// 2, 2, 0, 0} becomes {0, 0, 1, 0, 0}. The icon and label of each emptied kind must follow.
TEST_F(SelectionTest, AToyDoorTakesAtMostTwoOfEachKindAndGreysTheEmptyOnes) {
  SetToys({2, 2, 2, 0, 0});
  // The toys held show in colour, as their pickup flies left them (the HUD greyed every slot
  // when it was shown with no toys).
  for (int i : {0, 1, 2})
    Object("UI/GamePlay/Toy" + std::to_string(i)).GetComponent<dw::Image>()->color = dw::Color::White();
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonNotKeyDoor);
  door.objToys = &MakeObject("Sign", true);
  Use(door);
  EXPECT_EQ(Toys(), (std::vector<int>{0, 0, 1, 0, 0}));
  for (int i : {0, 1, 3, 4}) {
    EXPECT_EQ(Icon(i), kGrey) << i;
    EXPECT_EQ(Label(i), "0") << i;
  }
  EXPECT_EQ(Icon(2), dw::Color::White()) << "a kind still held keeps its icon";
}

// The rewarded door.

TEST_F(SelectionTest, TheRewardedToyDoorWithAKeyToFindGrantsTheToysItCosts) {
  // The video replaces the toys held with a set that pays for the door instead of adding to them:
  // 1, 0, 3 becomes 2, 2, 1. That is 5 in all with at most two of a kind, which is what the toy
  // door takes.
  SetToys({1, 0, 3, 0, 0});
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  door.objToys = &MakeObject("Sign", true);
  // haveKey chooses between the two rewards of a door with a sign. Set, as here, the toys are
  // granted and the door stays shut; unset, as in the next test, the door opens at once.
  door.haveKey = true;
  Counter(TypeItem::NONE) = 0;
  Use(door);
  // Use only asks for the video. The toys change inside the answer, so nothing may move before
  // CompleteRewardedVideo.
  EXPECT_EQ(Toys(), (std::vector<int>{1, 0, 3, 0, 0})) << "nothing before the answer";
  game::ManagerAds::ins->CompleteRewardedVideo(true);
  EXPECT_EQ(Toys(), (std::vector<int>{2, 2, 1, 0, 0}));
  EXPECT_EQ(Prefs::SAVE_TOYS(), 5);
  EXPECT_EQ(game::ToyCounterTextOf(Object("Map/ToySign")), "5/5Toys");
  const char* labels[] = {"2", "2", "1", "0", "0"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Label(i), labels[i]) << i;
    EXPECT_EQ(Icon(i), i < 3 ? dw::Color::White() : kGrey) << i;
  }
  EXPECT_FALSE(door.gameObject()->activeSelf());
  EXPECT_EQ(door.Count("MoveDoor"), 0) << "the door itself is opened with toys afterwards";
}

TEST_F(SelectionTest, TheRewardedToyDoorOpensAndTakesEveryToyWhenNoKeyIsNeeded) {
  // Four toys would be too few for the normal price. The video opens the door anyway and takes all
  // of them, so each record and the total end at 0.
  SetToys({1, 2, 0, 0, 1});
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  door.objToys = &MakeObject("Sign", true);
  Use(door);
  game::ManagerAds::ins->CompleteRewardedVideo(true);
  EXPECT_EQ(door.Count("MoveDoor"), 1);
  EXPECT_EQ(Toys(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Prefs::SAVE_TOYS(), 0);
  EXPECT_FALSE(door.objToys->activeSelf());
  EXPECT_FALSE(door.gameObject()->activeSelf());
}

// No objToys here, which makes this the plain rewarded door: it calls MoveDoorADS instead of
// MoveDoor. The answer also moves the tutorial to 3, passes the tutorialMap1 mark on to the
// arrow's item, and hides the objects in setActiveCondition.
TEST_F(SelectionTest, ThePlainRewardedDoorOpensAndHandsOnTheTutorial) {
  RecordingItem& arrow = MakeItem(StatusItem::NONE, TypeItem::NONE, TypeButton::NONE);
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  door.tutorialMap1 = true;
  door.arrowTutorials = arrow.gameObject();
  door.id = 1;
  door.setActiveCondition = {&MakeObject("Hint", true)};
  // More than one of each on purpose: the reward clears the keys of the door's id and the counter
  // of its kind to 0 rather than taking one away.
  Keys(1) = 2;
  Counter(TypeItem::NONE) = 3;
  Use(door);
  game::ManagerAds::ins->CompleteRewardedVideo(true);
  EXPECT_EQ(game::TutorialController::ins->vtTutorial, 3);
  EXPECT_TRUE(arrow.tutorialMap1);
  EXPECT_FALSE(door.setActiveCondition[0]->activeSelf());
  EXPECT_TRUE(game().showRewards);
  EXPECT_EQ(Keys(1), 0);
  EXPECT_EQ(Counter(TypeItem::NONE), 0);
  EXPECT_EQ(door.Count("MoveDoorADS"), 1);
  EXPECT_FALSE(door.gameObject()->activeSelf());
}

// After a false answer the door keeps its place and showRewards stays off. The second try must
// then open it exactly once, which also shows that the refused request left nothing behind to fire
// again.
TEST_F(SelectionTest, AVideoNotWatchedGrantsNothingAndTheDoorCanBeTriedAgain) {
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  Use(door);
  game::ManagerAds::ins->CompleteRewardedVideo(false);
  EXPECT_EQ(door.Count("MoveDoorADS"), 0);
  EXPECT_TRUE(door.gameObject()->activeSelf());
  EXPECT_FALSE(game().showRewards);
  SkipAdCard();
  Use(door);
  game::ManagerAds::ins->CompleteRewardedVideo(true);
  EXPECT_EQ(door.Count("MoveDoorADS"), 1);
}

TEST_F(SelectionTest, AnAnswerForADoorThatIsGoneDoesNothing) {
  SetToys({1, 0, 0, 0, 0});
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  door.objToys = &MakeObject("Sign", true);
  Use(door);
  dw::Destroy(door.gameObject());
  // The frame lets the queued destruction happen, so the answer arrives when the door no longer
  // exists. The reward code has to notice this before it touches the door or the toys.
  Step(1);
  game::ManagerAds::ins->CompleteRewardedVideo(true);
  EXPECT_EQ(Toys(), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(Prefs::SAVE_TOYS(), 1);
}

// With ads off there is no answer to wait for: the door opens inside Use, and no completion
// callback may stay behind for a later video to trigger.
TEST_F(SelectionTest, WithAdsOffTheRewardedDoorOpensAtOnce) {
  game::ManagerAds::ins->checkNotShowAds = true;
  RecordingItem& door = MakeItem(StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonDoorAds);
  Use(door);
  EXPECT_EQ(door.Count("MoveDoorADS"), 1);
  EXPECT_FALSE(game::ManagerAds::ins->OnCompleteRewardMethod);
}

// Pick-ups that speak, toys, batteries.

TEST_F(SelectionTest, TheFirstAndThirdRocketsSpeak) {
  // Plays expected so far after each rocket, not per rocket. The first line is at 1 from rocket 1
  // on and the other rises to 1 with rocket 3, so neither is heard again with rocket 4.
  const int firstLine[] = {1, 1, 1, 1}, thirdLine[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    RecordingItem& rocket = MakeItem(StatusItem::PICK, TypeItem::ROCKET, TypeButton::NONE);
    Use(rocket);
    EXPECT_EQ(rocket.Count("PickRocket"), 1);
    EXPECT_FALSE(rocket.gameObject()->activeSelf());
    EXPECT_EQ(Counter(TypeItem::ROCKET), i + 1);
    EXPECT_EQ(Sounds("voiceCharacter4"), firstLine[i]) << "rocket " << i + 1;
    EXPECT_EQ(Sounds("voiceCharacter6"), thirdLine[i]) << "rocket " << i + 1;
  }
}

// Toys are counted in both cases, but events go out only while LEVEL is 0. The two preferences
// remember what was sent and are reset for each case.
TEST_F(SelectionTest, ToyEventsAreSentOncePerToyWhileNoChapterIsFinished) {
  struct Case {
    int level;
    int events;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.level);
    Prefs::LEVEL(c.level);
    Prefs::FB_PICKUP_TOY1_MAP1(0);
    Prefs::FB_PICKUP_TOY5_MAP1(0);
    SetToys({0, 0, 0, 0, 0});
    const int first = Events("PickUp_TOY1_Map1"), fifth = Events("PickUp_TOY5_Map1");
    // The first toy comes twice and the fifth once. The records become 2 and 1, yet each event is
    // sent once. Ids count from 0 and event names from 1, so id 4 is TOY5.
    for (int id : {0, 0, 4}) {
      RecordingItem& toy = MakeItem(StatusItem::ITEMFUTILE, TypeItem::NONE, TypeButton::NONE);
      toy.id = id;
      Use(toy);
    }
    // Collected toys are destroyed at the end of a frame and not inside Use; without this step
    // Item1 could still be found.
    Step(1);
    EXPECT_EQ(Sounds("CollectItem") > 0, true);
    EXPECT_EQ(Toys(), (std::vector<int>{2, 0, 0, 0, 1}));
    EXPECT_EQ(Events("PickUp_TOY1_Map1") - first, c.events);
    EXPECT_EQ(Events("PickUp_TOY5_Map1") - fifth, c.events);
    EXPECT_EQ(engine().Find("Item1"), nullptr) << "a collected toy is destroyed";
  }
}

TEST_F(SelectionTest, TwoBatteriesWakeTheDroneAfterTheRemoteControl) {
  // Starts at 1 so that the reset is visible: taking the remote control sets the value back to 0,
  // and the batteries then count it up to 2.
  Prefs::SAVE_DRONECONTROL(1);
  RecordingItem& remote = MakeItem(StatusItem::PICK, TypeItem::REMOTECONTROL, TypeButton::NONE);
  Use(remote);
  EXPECT_EQ(Prefs::SAVE_DRONECONTROL(), 0);
  EXPECT_EQ(Prefs::SAVE_REMOTECONTROL(), 1);
  EXPECT_TRUE(game().remoteControl->activeSelf());
  EXPECT_EQ(Sounds("map1VoiceC2"), 1);
  EXPECT_FALSE(remote.gameObject()->activeSelf());

  // The voice count is a running total, so {1, 1} means that the first battery speaks and the
  // second doesn't. The drone panel waits for the second.
  const int expectedLines[] = {1, 1};
  const bool panel[] = {false, true};
  for (int i = 0; i < 2; ++i) {
    RecordingItem& battery = MakeItem(StatusItem::PICK, TypeItem::BATTERIES, TypeButton::NONE);
    Use(battery);
    EXPECT_EQ(Prefs::SAVE_DRONECONTROL(), i + 1);
    EXPECT_EQ(Sounds("map1VoiceC3"), expectedLines[i]);
    EXPECT_EQ(Shown("UI/GamePlay/PanelDrone"), panel[i]) << "battery " << i + 1;
    EXPECT_FALSE(battery.gameObject()->activeSelf());
  }
}

// Walks the dispatch table. The status decides which other field is read: PICK and RELEASE go by
// the item kind, ANIM and SETACTIVE by the button, GAMECONDITION by gameItem. A new operation
// needs an override in RecordingItem and a row here.
TEST_F(SelectionTest, EachStatusAndKindReachesItsOperation) {
  struct Case {
    StatusItem status;
    TypeItem kind;
    TypeButton button;
    game::GameItem game;
    const char* call;
  };
  using B = TypeButton;
  using G = game::GameItem;
  const Case cases[] = {
      {StatusItem::PICK, TypeItem::PENCILS, B::NONE, G::NONE, "PickUpPencils"},
      {StatusItem::PICK, TypeItem::UPDATEDRONE, B::NONE, G::NONE, "UpdateAccessoryDrone"},
      {StatusItem::ANIM, TypeItem::NONE, B::ButtonNotKeyDoor, G::NONE, "MoveDoor"},
      {StatusItem::ANIM, TypeItem::NONE, B::ButtonMoveObj, G::NONE, "MoveObj"},
      {StatusItem::ANIM, TypeItem::NONE, B::ButtonElevator, G::NONE, "MoveElevator"},
      {StatusItem::ANIM, TypeItem::NONE, B::ButtonRotation, G::NONE, "RotationObj"},
      {StatusItem::RELEASE, TypeItem::PENCILS, B::NONE, G::NONE, "ReleasePencils"},
      {StatusItem::RELEASE, TypeItem::ROCKET, B::NONE, G::NONE, "ReleaseRocket"},
      {StatusItem::RELEASE, TypeItem::TROLLEY, B::NONE, G::NONE, "ReleaseTrolley"},
      {StatusItem::GAMECONDITION, TypeItem::NONE, B::NONE, G::MINIGAME1MAP1, "MiniGame1Map1"},
      {StatusItem::GAMECONDITION, TypeItem::NONE, B::NONE, G::MiniGameChooseTrueColor,
       "MiniGameChooseTrueColor"},
      {StatusItem::SETACTIVE, TypeItem::NONE, B::ActiveCheckQuantityPencils, G::NONE,
       "ActiveCheckQuantityPencils"},
      {StatusItem::SETACTIVE, TypeItem::NONE, B::MoveEvelatorChangeAreaMap1, G::NONE,
       "MoveEvelatorChangeAreaMap1"},
      {StatusItem::SETACTIVE, TypeItem::NONE, B::SetActiveButton, G::NONE, "SetActiveButton"},
      {StatusItem::SETACTIVE, TypeItem::NONE, B::KeyCardEndGameMap1, G::NONE, "KeyCardEndGameMap1"},
      {StatusItem::SETACTIVE, TypeItem::NONE, B::KeyCardEndGameMap2, G::NONE, "KeyCardEndGameMap2"},
      {StatusItem::SHOWCONDITION, TypeItem::KEY, B::ButtonKeyDoor, G::NONE, nullptr},
      {StatusItem::RELEASE, TypeItem::KEY, B::NONE, G::NONE, nullptr},
  };
  for (const Case& c : cases) {
    RecordingItem& item = MakeItem(c.status, c.kind, c.button);
    item.gameItem = c.game;
    Use(item);
    // The whole list is compared, not a count, so a second operation called along the way fails
    // the row too. The last two rows have no operation to reach and must leave the list empty.
    if (c.call) {
      EXPECT_EQ(item.calls, std::vector<std::string>{c.call}) << c.call;
    } else {
      EXPECT_TRUE(item.calls.empty()) << static_cast<int>(c.status);
    }
  }
}

}  // namespace

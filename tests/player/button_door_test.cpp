// The button doors in the button-door hall: the crayon scanner over its holder, the drone lift
// with four stops, the switch that hands a button to the drone, linked mover buttons and the
// chapter-1 and chapter-2 key-card readers. The tests build them out of sight and call the
// operation the selection's dispatch would call. Times are whole frames of 1/60 s, one frame of
// slack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/prefs.h"
#include "platform/core/trace.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera_blender.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "player/button_door.h"
#include "player_fixture.h"
#include "world/drone_movement.h"

namespace {

using game::ButtonDoor;
using game::MovePosition;
using game::TypeItem;

// Builds buttons by hand, calls one of their operations directly and reads the outcome from tags,
// light materials, active flags and the sound trace. ButtonDoorTest::SetUp() prepares the state
// the operations read: the key and item arrays of the game controller, the camera blender and the
// two light textures. The scanner, lift and reader fixtures run that set-up first and then add
// their own waypoints, stops or cameras. Within a test the order matters: fields are filled before
// the operation is called, immediate effects are checked before any frame runs, and timed effects
// after stepping whole frames.
const dw::Vec3 kOutOfSight{0.0f, -20.0f, 0.0f};
const dw::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const dw::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// One frame plus one percent: an event exactly one frame late, 0.016667 s, still passes against
// 0.016833 s despite rounding, while two frames late fails.
constexpr double kSlack = 1.01 / 60.0;

// Compares each axis on its own and strictly, so a difference of exactly eps on one axis already
// counts as apart.
bool Near(dw::Vec3 a, dw::Vec3 b, float eps = 1e-3f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

class ButtonDoorTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    LoadRoom("button_door_room.json");
    // A fatal failure inside LoadRoom() only leaves LoadRoom(), so it is tested here before the
    // game controller is touched. The derived fixtures repeat the test after calling this set-up.
    if (HasFatalFailure()) return;
    game().inGame = true;
    // The arrays are indexed by button id and by TypeItem value. Three key slots cover the ids 1
    // (scanner) and 2 (reader); slot 0 stays unused.
    game().numberKeys.resize(3);
    game().theNumberOfItems.resize(static_cast<size_t>(TypeItem::TROLLEY) + 1);
    blender_ = engine().CreateObject("Blender")->AddComponent<dw::CameraBlender>();
    game().cameraBlender = blender_;
    green_ = dw::Texture::Solid(kGreen);
    red_ = dw::Texture::Solid(kRed);
  }

  game::GameController& game() { return *game::GameController::ins; }

  /// A button tagged "Items" out of sight with a status light of two materials and `parts`
  /// moving parts of its own.
  ButtonDoor& MakeButton(int parts = 0) {
    // The counter goes up here and is only read for the light below, so a button and its light
    // share a number: Button1 with Light1.
    dw::SceneObject* o = engine().CreateObject("Button" + std::to_string(++made_));
    o->SetTag("Items");
    o->transform()->SetPosition(kOutOfSight);
    o->AddComponent<dw::MeshFilter>();
    o->AddComponent<dw::MeshRenderer>();
    auto* button = o->AddComponent<ButtonDoor>();
    button->textureGreen = green_;
    button->textureRed = red_;
    dw::SceneObject* light = engine().CreateObject("Light" + std::to_string(made_));
    auto* renderer = light->AddComponent<dw::MeshRenderer>();
    // Two slots are needed because the status light is the second material; Lit() reads index 1.
    renderer->SetSharedMaterials(
        {dw::MaterialLibrary::Find("Default"), dw::MaterialLibrary::Find("Default")});
    button->changeColorElevator = renderer;
    for (int i = 0; i < parts; ++i) {
      dw::SceneObject* part = engine().CreateObject("Part");
      // Parts stand 4 units apart along x, so part 0 is at x = 0 and a second one would be at x =
      // 4, both at y = -20.
      part->transform()->SetPosition(kOutOfSight + dw::Vec3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f));
      button->animMove.push_back(part->transform());
    }
    return *button;
  }
  dw::Transform* Point(dw::Vec3 at) {
    dw::Transform* t = engine().CreateObject("Point")->transform();
    t->SetLocalPosition(at);
    return t;
  }
  // Emission and texture must both match, so a light that changed its colour but kept the old
  // texture does not count as lit.
  bool Lit(ButtonDoor& b, const dw::Color& emission, const dw::TexturePtr& texture) {
    const dw::Material& m = *b.changeColorElevator->materials()[1];
    return m.emissionColor == emission && m.mainTexture == texture;
  }
  // Flushes first because some tests ask right after the operation, before another frame has run.
  int Sounds(const std::string& clip) {
    dw::Trace::Flush();
    return Plays(clip);
  }
  // Turns the frame count of StepUntil() into seconds: 480 frames read as 8.0. The default limit
  // of 30 s allows 1800 frames, more than the longest sequence timed here, 20 s.
  template <class F>
  double SecondsUntil(F done, double limit = 30.0) {
    return StepUntil(done, static_cast<int>(limit * 60.0)) * static_cast<double>(playertest::kFrame);
  }
  bool Shown(const char* path) { return Object(path).activeSelf(); }

  dw::CameraBlender* blender_ = nullptr;
  dw::TexturePtr green_;
  dw::TexturePtr red_;

 private:
  int made_ = 0;
};

TEST_F(ButtonDoorTest, TheStartStepTintsKeyDoorsAndTakesTheSecondMaterialOfSecondChapterButtons) {
  struct Case {
    bool doorKey;
    bool buttonMap2;
  };
  const dw::Color blue{0.0f, 0.0f, 1.0f, 1.0f};
  // The order of the cases helps: the third expects an untouched white material after the second
  // has tinted its door blue, so a tint that leaked into the shared Default material would show
  // up.
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.doorKey) + " " + std::to_string(c.buttonMap2));
    dw::SceneObject* o = engine().CreateObject("Door");
    auto* renderer = o->AddComponent<dw::MeshRenderer>();
    renderer->SetSharedMaterials(
        {dw::MaterialLibrary::Find("Default"), dw::MaterialLibrary::Find("Default")});
    auto* door = o->AddComponent<ButtonDoor>();
    // Picks the second colour, blue. Red at index 0 is there to expose a lookup that ignores the
    // id.
    door->id = 1;
    door->colorButtonDoorKey = {kRed, blue};
    door->doorKey = c.doorKey;
    door->buttonMap2 = c.buttonMap2;
    // The start step runs in this frame and reads the id, the colours and both flags, so they must
    // be set before it.
    Step(1);
    const std::vector<dw::MaterialPtr>& materials = renderer->materials();
    EXPECT_EQ(door->materialButtonDoorKey != nullptr, c.doorKey);
    if (c.doorKey) {
      EXPECT_EQ(door->materialButtonDoorKey, materials[0]);
      EXPECT_EQ(materials[0]->color, blue);
      EXPECT_EQ(materials[0]->emissionColor, blue);
    } else {
      EXPECT_EQ(materials[0]->color, dw::Color::White());
    }
    EXPECT_EQ(door->material, c.buttonMap2 ? materials[1] : nullptr) << "the Items start step is replaced";
  }
}

// Adds what a scan touches: a lamp that travels over five points, three result texts and a reward
// on the button's moving part. Text 0 shows during the scan, text 1 after a failure and text 2
// after a pass.
class ScannerTest : public ButtonDoorTest {
 protected:
  void SetUp() override {
    ButtonDoorTest::SetUp();
    if (HasFatalFailure()) return;
    scanner_ = &MakeButton(1);
    scanner_->id = 1;
    scanner_->typeItem = TypeItem::PENCILS;
    reward_ = scanner_->animMove[0]->gameObject()->AddComponent<dw::Rigidbody>();
    // The reward starts kinematic so that its release can be seen: the flag turns false only when
    // the reward drops.
    reward_->SetIsKinematic(true);
    dw::SceneObject* lamp = engine().CreateObject("Lamp");
    lamp->SetActive(false);
    scanner_->lampCheckPencils = lamp;
    // Five points at x = 0 to 4 give four legs, and the lamp must finish on the last one, x = 4.
    for (int i = 0; i < 5; ++i) scanner_->posMoveLamp.push_back(Point({static_cast<float>(i), -20.0f, 0.0f}));
    for (int i = 0; i < 3; ++i) {
      dw::SceneObject* text = engine().CreateObject("Text" + std::to_string(i));
      text->SetActive(false);
      scanner_->lampCheckText.push_back(text);
    }
    // One key for id 1, the scanner's id. The refusal test sets it back to 0.
    game().numberKeys[1].number = 1;
  }
  // Returns a reference so that tests can assign the number of crayons still missing; 0 stands for
  // a complete holder.
  int& Missing() { return game().theNumberOfItems[static_cast<size_t>(TypeItem::PENCILS)].quantityToReach; }
  bool TextShown(int i) { return scanner_->lampCheckText[static_cast<size_t>(i)]->activeSelf(); }

  ButtonDoor* scanner_ = nullptr;
  dw::Rigidbody* reward_ = nullptr;
};

TEST_F(ScannerTest, WithoutTheKeyOnlyTheRefusalSounds) {
  game().numberKeys[1].number = 0;
  scanner_->ActiveCheckQuantityPencils();
  // Longer than the 8 s of a scan, so a scan that started despite the refusal would have been
  // heard by now.
  Run(9.0);
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 1);
  EXPECT_EQ(Sounds("OpenDoorKey"), 0);
  EXPECT_EQ(Sounds("ScannerLong"), 0);
  EXPECT_EQ(Sounds("map1VoiceC8"), 0);
  EXPECT_FALSE(scanner_->checkScanner);
  EXPECT_EQ(scanner_->gameObject()->tag(), "Items");
  EXPECT_EQ(game().numberKeys[1].number, 0);
  EXPECT_TRUE(reward_->isKinematic());
}

TEST_F(ScannerTest, FiveWaypointsTakeEightSecondsWithLongAndShortLegs) {
  Missing() = 0;
  scanner_->ActiveCheckQuantityPencils();
  EXPECT_TRUE(scanner_->lampCheckPencils->activeSelf());
  EXPECT_TRUE(TextShown(0));
  EXPECT_EQ(scanner_->gameObject()->tag(), "Untagged");
  // The lamp switching itself off marks the end of the scan. It was checked as active above, so
  // the wait cannot end at once on the initial state.
  const double t = SecondsUntil([&] { return !scanner_->lampCheckPencils->activeSelf(); });
  EXPECT_NEAR(t, 8.0, kSlack);
  EXPECT_EQ(Sounds("ScannerLong"), 2);
  EXPECT_EQ(Sounds("ScannerShort"), 2);
  EXPECT_TRUE(Near(scanner_->lampCheckPencils->transform()->localPosition(), {4.0f, -20.0f, 0.0f}));
  EXPECT_EQ(game().numberKeys[1].number, 1) << "the scan does not consume the key";
}

TEST_F(ScannerTest, AFailedScanRearmsRedAndACompleteHolderPassesGreenAndDropsTheReward) {
  Missing() = 2;
  scanner_->ActiveCheckQuantityPencils();
  // The scan's 8 s plus 0.1 s, about six frames of margin for the result to be applied.
  Run(8.1);
  EXPECT_EQ(Sounds("WrongCheckLamp"), 1);
  EXPECT_EQ(Sounds("map1VoiceC10"), 1);
  EXPECT_EQ(scanner_->gameObject()->tag(), "Items");
  EXPECT_TRUE(Lit(*scanner_, kRed, red_));
  EXPECT_TRUE(TextShown(1));
  EXPECT_FALSE(TextShown(0));
  EXPECT_TRUE(reward_->isKinematic());

  Missing() = 0;
  scanner_->ActiveCheckQuantityPencils();
  // Stops in mid-scan. The light was left red by the failure, so green here proves that the second
  // scan set it again; 1.0 s and the later 7.1 s add up to the same 8.1 s.
  Run(1.0);
  EXPECT_TRUE(Lit(*scanner_, kGreen, green_)) << "green again during the scan";
  EXPECT_EQ(scanner_->gameObject()->tag(), "Untagged");
  Run(7.1);
  EXPECT_EQ(Sounds("CorrectCheckLamp"), 1);
  EXPECT_EQ(Sounds("map1VoiceC9"), 1);
  EXPECT_TRUE(TextShown(2));
  EXPECT_FALSE(TextShown(1));
  EXPECT_TRUE(reward_->isKinematic()) << "the reward still slides";
  // The reward slides first and is released only at the end of the slide, within 1.2 s of the
  // check above.
  Run(1.2);
  EXPECT_EQ(Sounds("DropItem"), 1);
  EXPECT_FALSE(reward_->isKinematic());
  // Only a failure gives the Items tag back; after a pass the scanner stays untagged.
  EXPECT_EQ(scanner_->gameObject()->tag(), "Untagged");
}

// With one crayon missing every scan fails and re-arms the button, so the same scanner can run
// three times. The failure sound counts 3 while the opening line stays at 1.
TEST_F(ScannerTest, TheFirstScanLineIsSpokenOncePerButton) {
  Missing() = 1;
  for (int scan = 0; scan < 3; ++scan) {
    scanner_->ActiveCheckQuantityPencils();
    Run(8.1);
  }
  EXPECT_EQ(Sounds("map1VoiceC8"), 1);
  EXPECT_EQ(Sounds("WrongCheckLamp"), 3);
  EXPECT_TRUE(scanner_->checkScanner);
}

// Sets up a cabin, four stops and a drone. The button starts with the ItemsDrone tag, which it
// must get back after each ride.
class DroneLiftTest : public ButtonDoorTest {
 protected:
  void SetUp() override {
    ButtonDoorTest::SetUp();
    if (HasFatalFailure()) return;
    lift_ = &MakeButton(1);
    lift_->timeMove = 2.0f;
    lift_->gameObject()->SetTag("ItemsDrone");
    // The stops lie at y = -20, -17, -14 and -11. The cabin is built at y = -20 too, so the first
    // ride covers no distance yet must still take its time and carry the drone.
    for (int i = 0; i < 4; ++i) stops_.push_back(Point({0.0f, -20.0f + static_cast<float>(i) * 3.0f, 0.0f}));
    for (dw::Transform* s : stops_) lift_->posMoveEvelator.push_back(s);
    dw::SceneObject* drone = engine().CreateObject("Drone");
    drone_ = drone->AddComponent<game::DroneMovement>();
    // Disabled so that the drone's own movement code does not interfere with the ride.
    drone_->SetEnabled(false);
    game().droneMovement = drone_;
  }
  dw::Transform& cabin() { return *lift_->animMove[0]; }

  ButtonDoor* lift_ = nullptr;
  game::DroneMovement* drone_ = nullptr;
  std::vector<dw::Transform*> stops_;
};

TEST_F(DroneLiftTest, FourStopsRideZeroOneTwoThreeZeroCarryingTheDrone) {
  // The fifth ride tests the wrap: after stop 3, numberMove is (3 + 1) % 4 = 0, so the cabin
  // returns to the first stop.
  for (int stop : {0, 1, 2, 3, 0}) {
    SCOPED_TRACE(stop);
    lift_->MoveEvelatorChangeAreaMap1();
    EXPECT_EQ(lift_->gameObject()->tag(), "Untagged");
    EXPECT_TRUE(Lit(*lift_, kGreen, green_));
    // Still within the 2 s of timeMove, so the drone must be attached and the button locked. The
    // further 1.6 s bring the total to 3.1 s, by when all of it must be undone.
    Run(1.5);
    EXPECT_EQ(drone_->transform()->parent(), &cabin()) << "the drone rides the cabin";
    EXPECT_EQ(lift_->gameObject()->tag(), "Untagged");
    EXPECT_TRUE(Lit(*lift_, kGreen, green_));
    Run(1.6);
    EXPECT_TRUE(Near(cabin().localPosition(), stops_[static_cast<size_t>(stop)]->localPosition()));
    EXPECT_EQ(drone_->transform()->parent(), nullptr);
    EXPECT_EQ(lift_->gameObject()->tag(), "ItemsDrone");
    EXPECT_TRUE(Lit(*lift_, kRed, red_));
    // numberMove holds the stop of the next ride, not the one just reached.
    EXPECT_EQ(lift_->numberMove, (stop + 1) % 4);
  }
}

// No frame is stepped, so every effect has to happen inside the call itself. The handed button
// starts with the Items tag, which makes the change to ItemsDrone visible.
TEST_F(ButtonDoorTest, TheSwitchHandsItsButtonToTheDroneLitRed) {
  ButtonDoor& sw = MakeButton();
  ButtonDoor& handed = MakeButton();
  dw::SceneObject* shown = engine().CreateObject("Shown");
  shown->SetActive(false);
  sw.setActiveConditionTrue = {shown};
  sw.setAciveObj = handed.gameObject();
  sw.SetActiveButton();
  EXPECT_EQ(sw.gameObject()->tag(), "Untagged");
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_TRUE(Lit(sw, kGreen, green_));
  EXPECT_EQ(handed.gameObject()->tag(), "ItemsDrone");
  EXPECT_TRUE(Lit(handed, kRed, red_));
  // Lit() covers only emission and texture, so the base colour is checked separately.
  EXPECT_EQ(handed.changeColorElevator->materials()[1]->color, kRed);
}

TEST_F(ButtonDoorTest, ALinkedMoverLightsLocksAndMovesTheRevivePointOnce) {
  ButtonDoor& mover = MakeButton(1);
  mover.movePosition = MovePosition::MOVEX;
  mover.checkSpawnPlayer = true;
  ButtonDoor& greenOne = MakeButton();
  ButtonDoor& redOne = MakeButton();
  ButtonDoor& locked = MakeButton();
  ButtonDoor& freed = MakeButton();
  greenOne.textureGreen = dw::Texture::Solid(kRed);  // the textures come from the mover
  redOne.textureRed = dw::Texture::Solid(kGreen);
  // Starts as true so that the expected false proves a write: canPickButton1 sets the flag on its
  // button, canPickButton2 clears it on those in its list.
  freed.canPickUp = true;
  mover.changColorObj = &greenOne;
  mover.changeColorObjs = {&redOne};
  mover.canPickButton1 = &locked;
  mover.canPickButton2 = {&freed};
  game().vtSpawnAgain = 0;
  mover.MoveObj();
  EXPECT_EQ(game().vtSpawnAgain, 1);
  EXPECT_TRUE(Lit(greenOne, kGreen, green_));
  EXPECT_TRUE(Lit(redOne, kRed, red_));
  EXPECT_TRUE(locked.canPickUp);
  EXPECT_FALSE(freed.canPickUp);
  EXPECT_EQ(mover.gameObject()->tag(), "Untagged") << "the base mover untags it: it responds once";
  // The links above act at once, but the part needs time to slide; it must end distanceMove
  // further along x, starting from x = 0.
  Run(2.5);
  EXPECT_NEAR(mover.animMove[0]->localPosition().x, kOutOfSight.x + mover.distanceMove, 1e-3f);
}

// A reader with id 2 and one matching key in slot 2, plus two closing cameras that start inactive
// so that their activation can be seen.
class ReaderTest : public ButtonDoorTest {
 protected:
  void SetUp() override {
    ButtonDoorTest::SetUp();
    if (HasFatalFailure()) return;
    reader_ = &MakeButton(1);
    reader_->id = 2;
    for (int i = 0; i < 2; ++i) {
      dw::SceneObject* cam = engine().CreateObject("Cam" + std::to_string(i));
      cam->SetActive(false);
      reader_->camEnd.push_back(cam);
    }
    game().numberKeys[2].number = 1;
  }
  /// Uses the reader of `chapter` (0 or 1) with the highest chapter unlocked and checks the
  /// closing scene and the chapter end `seconds` after use.
  void ExpectChapterEnd(int chapter, double seconds, const char* talk) {
    game().numLevel = chapter;
    // The chapter being played is also the highest one unlocked, so finishing it must raise the
    // saved level by one: 0 becomes 1, 1 becomes 2.
    game::Prefs::LEVEL(chapter);
    if (chapter == 0) reader_->KeyCardEndGameMap1();
    else reader_->KeyCardEndGameMap2();
    EXPECT_EQ(Sounds("OpenDoorKey"), 1);
    EXPECT_TRUE(reader_->camEnd[0]->activeSelf());
    // The blend time is 0.5 s while the closing scene runs and must be back at 0 once the win
    // screen shows.
    EXPECT_FLOAT_EQ(blender_->defaultBlendTime, 0.5f);
    const double t = SecondsUntil([&] { return Shown("UI/Win"); });
    EXPECT_NEAR(t, seconds, kSlack);
    EXPECT_EQ(Sounds(talk), 1);
    EXPECT_FLOAT_EQ(blender_->defaultBlendTime, 0.0f);
    EXPECT_FALSE(game().inGame);
    EXPECT_EQ(game().mapController.Get(), nullptr);
    EXPECT_EQ(game::Prefs::LEVEL(), chapter + 1);
  }
  ButtonDoor* reader_ = nullptr;
};

TEST_F(ReaderTest, TheChapterOneReaderShowsTheWinScreenEighteenSecondsAfterUse) {
  ExpectChapterEnd(0, 18.0, "JellyfishTalk");
}

TEST_F(ReaderTest, TheChapterTwoReaderWithoutItsJellyfishStillEndsTheChapterAfterTwentySeconds) {
  // The operation must cope with a null setAciveObj and still run through to the win screen.
  reader_->setAciveObj = nullptr;
  ExpectChapterEnd(1, 20.0, "JellyfishTalk2");
}

TEST_F(ReaderTest, WithoutTheKeyCardTheReaderOnlyRefuses) {
  game().numberKeys[2].number = 0;
  reader_->KeyCardEndGameMap1();
  reader_->KeyCardEndGameMap2();
  // One second past the longer of the two endings, so a chapter end started by either refused call
  // would have shown.
  Run(21.0);
  EXPECT_EQ(Sounds("NotOpenDoorKey"), 2);
  EXPECT_FALSE(Shown("UI/Win"));
  EXPECT_TRUE(game().inGame);
  EXPECT_FALSE(reader_->camEnd[0]->activeSelf());
}

}  // namespace

// The desktop controls: keys drive the HUD's stick as a finger does, the arrows walk in play and
// move the focus in a popup, Z (and only Z) latches keyboard walking, and a remapped binding is
// kept across a restart.
#include <SDL.h>

#include <functional>

#include "platform/app/platform_setup.h"
#include "platform/app/runner.h"
#include "platform/data/content_library.h"
#include "platform/input/sdl_input.h"
#include "platform/storage/preference_store.h"
#include "player_fixture.h"
#include "ui/pause_popup.h"

using dw::Vec2;
using dw::Vec3;

namespace playertest {
namespace {

// Feeds touches, keys, pad events and mouse buttons into the input system and checks what the
// player, the focus, the actions and the stored bindings make of them. The fixture tests load the
// room, feed a press, step frames and then feed the release, since the results are read after a
// frame has run. Keys go straight into the input system, while pad buttons enter as SDL events
// through dw::SdlInput. The storage test stands apart: it needs no room and starts an engine twice
// on one data folder.
constexpr Vec2 kStickPoint{400, 500};

// Measures along the ground only, so the small drop after a teleport to y = 0.1 does not count as
// walking. The result has no direction: walking backwards counts too.
float Walked(game::PlayerMovement& p, Vec3 from) {
  const Vec3 to = p.transform()->position();
  return glm::length(Vec2(to.x - from.x, to.z - from.z));
}

TEST_F(PlayerTest, HoldingWWalksLikeAFullStickPushWithOneRunOfSteps) {
  LoadRoom();
  struct Case {
    const char* what;
    std::function<void(dw::InputSystem&)> press, release;
  };
  // All three inputs must pass the same checks, which is what makes a key equal to a full push of
  // the finger.
  const Case cases[] = {
      {"a finger pushed to the top",
       [](dw::InputSystem& in) {
         in.FeedTouch(dw::TouchPhase::Began, 0, kStickPoint);
         in.FeedTouch(dw::TouchPhase::Moved, 0, kStickPoint + Vec2(0, 150));
       },
       [](dw::InputSystem& in) { in.FeedTouch(dw::TouchPhase::Ended, 0, kStickPoint + Vec2(0, 150)); }},
      {"the W key", [](dw::InputSystem& in) { in.FeedKey(dw::Key::W, true); },
       [](dw::InputSystem& in) { in.FeedKey(dw::Key::W, false); }},
      {"the Up arrow", [](dw::InputSystem& in) { in.FeedKey(dw::Key::Up, true); },
       [](dw::InputSystem& in) { in.FeedKey(dw::Key::Up, false); }},
  };
  constexpr int kFrames = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same place, so the distance walked in one does not carry over to
    // the next; the two frames let the player settle.
    Teleport({0, 0.1f, -8});
    Step(2);
    // The counts run on across the cases, so each case compares with its own starting values.
    const int plays = Plays("Step"), stops = Stops("Step");
    const Vec3 from = player()->transform()->position();
    c.press(input());
    Step(kFrames);
    EXPECT_EQ(stick().Direction(), Vec2(0, 1));
    // At 15 units per second, 30 frames of 1/60 s give 7.5 units. The tolerance of 0.25 is one
    // frame of walking.
    EXPECT_NEAR(player()->transform()->position().z - from.z, 15.0f * kFrames * kFrame, 15.0f * kFrame);
    EXPECT_EQ(Plays("Step") - plays, 1) << "the footsteps start once";
    EXPECT_EQ(Stops("Step") - stops, 0);
    c.release(input());
    Step();
    EXPECT_EQ(stick().Direction(), Vec2(0, 0));
    EXPECT_EQ(Stops("Step") - stops, 1) << "release stops them";
    const Vec3 stopped = player()->transform()->position();
    Step(10);
    EXPECT_NEAR(Walked(*player(), stopped), 0.0f, 1e-3f);
  }
  EXPECT_EQ(ui().selected(), nullptr) << "the arrows never took the focus in play";
}

TEST_F(PlayerTest, InAPopupTheArrowsMoveTheFocusAndNobodyWalks) {
  LoadRoom();
  Object("UI/Pause").SetActive(true);
  Step();
  const Vec3 from = player()->transform()->position();
  // Taken before any key is pressed, so footsteps started by either the arrow or W would show at
  // the end.
  const int plays = Plays("Step");
  Key(dw::Key::Down, true);
  Step();
  Key(dw::Key::Down, false);
  Step();
  ASSERT_NE(ui().selected(), nullptr);
  EXPECT_EQ(ui().selected()->gameObject()->name(), "Resume") << "the first key press focuses the top control";
  Key(dw::Key::Down, true);
  // Ten frames are enough to expose a walk: at 15 units per second the player would have moved 2.5
  // units.
  Step(10);
  EXPECT_EQ(ui().selected()->gameObject()->name(), "Home");
  Key(dw::Key::Down, false);
  Key(dw::Key::W, true);
  Step(10);
  Key(dw::Key::W, false);
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  EXPECT_NEAR(Walked(*player(), from), 0.0f, 1e-3f);
  EXPECT_EQ(Plays("Step"), plays);

  // The popup closes through its resume button, which also lets the stopped game run again:
  // the arrows walk again.
  Object("UI/Pause").GetComponent<game::PausePopup>()->Hide();
  Step();
  ASSERT_FALSE(Object("UI/Pause").activeSelf());
  Key(dw::Key::Down, true);
  Step(10);
  Key(dw::Key::Down, false);
  // The starting point still holds because nobody walked while the popup was open. Ten frames of
  // walking give about 2.5 units, well over the limit.
  EXPECT_GT(Walked(*player(), from), 1.0f);
}

TEST_F(PlayerTest, ZLatchesKeyboardWalkingForTheLifeOfThePlayerAndPadYDoesNot) {
  LoadRoom();
  // Translates SDL events into the input system, so the pad button takes the same way in as one
  // from a real device.
  dw::SdlInput devices(input());
  struct Case {
    const char* what;
    std::function<void(bool)> press;
    bool latches;
  };
  // Pad Y has to come first: the latch set by Z does not come off this player, so in the other
  // order the pad case would find it already set.
  const Case cases[] = {
      {"pad Y",
       [&](bool down) {
         SDL_Event e{};
         e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
         e.cbutton.which = 1;
         e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
         devices.HandleEvent(e);
       },
       false},
      {"the Z key", [&](bool down) { Key(dw::Key::Z, down); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.press(true);
    Step();
    c.press(false);
    Step();
    EXPECT_EQ(player()->editor, c.latches);
    // The stick moves the player only while walking is not latched to the keyboard.
    stick().SetInput({0, 1});
    const Vec3 from = player()->transform()->position();
    Step(10);
    stick().SetInput({0, 0});
    // Moving and being latched must exclude each other: after pad Y the stick moves the player by
    // more than a unit, after Z it must not.
    EXPECT_EQ(Walked(*player(), from) > 1.0f, !c.latches);
  }
  Run(2.0);  // Z is long up: the latch holds
  EXPECT_TRUE(player()->editor);

  // A new player object walks with the stick again.
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  auto tmpl = content->LoadTemplate("templates/player.json");
  ASSERT_TRUE(tmpl) << tmpl.error();
  engine().Destroy(player()->gameObject());
  // A frame runs between destroying the old player and creating the new one, so that the old one
  // is gone first.
  Step();
  dw::SceneObject* fresh = dw::Instantiate(**tmpl, Vec3(0, 0.1f, -8), dw::Quat(1, 0, 0, 0));
  // The latch is a field of the player's component, so it ends with that object and a new one
  // starts without it.
  EXPECT_FALSE(fresh->GetComponent<game::PlayerMovement>()->editor);
}

TEST_F(PlayerTest, PadYIsTheDroneActionAndClicksUseOnlyWhileThePointerIsHeld) {
  LoadRoom();
  dw::SdlInput devices(input());
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = 1;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
  devices.HandleEvent(e);
  Step();
  EXPECT_TRUE(dw::Actions::GetDown(dw::InputAction::Drone));
  struct Case {
    bool captured;
    bool use;
  };
  // The same click is tried with a free and with a held pointer; only the held one may count as
  // Use.
  for (Case c : {Case{false, false}, Case{true, true}}) {
    input().SetPointerCaptured(c.captured);
    input().FeedMouseButton(0, true);
    Step();
    EXPECT_EQ(dw::Actions::GetDown(dw::InputAction::Use), c.use) << "captured " << c.captured;
    // The release gives the next case a fresh press, which GetDown() needs.
    input().FeedMouseButton(0, false);
    Step();
  }
}

// Two runs of the game's own start-up on one data folder: the binding remapped in the first is
// the binding of the second.
TEST(BindingStorageTest, ARemappedBindingSurvivesARestart) {
  // Deriving gives access to the folder's path. The object is created once, outside both runs, so
  // the second run finds what the first one saved.
  struct Folder : TempDataFolder {
    const std::filesystem::path& path() const { return dataDir_; }
  } folder;
  dw::GameHooks hooks;
  dw::AddPlatformInstallers(hooks);
  dw::RunOptions options;
  options.headless = true;
  options.dataDir = folder.path().string();
  // Each call builds and shuts down a complete engine, so only what lies in the data folder passes
  // from one run to the next. A failed ASSERT leaves just this lambda; the test itself goes on.
  auto run = [&](const std::function<void(dw::Engine&, dw::ActionMap&, dw::InputSystem&)>& body) {
    dw::Engine engine;
    dw::InputSystem& input = dw::InstallInput(engine);
    // Takes the last late installer, so this relies on AddPlatformInstallers() adding the storage
    // one at the end of the list.
    auto storage = hooks.lateInstallers.back()(engine, options);  // storage, then the bindings in it
    ASSERT_TRUE(storage) << storage.error();
    dw::ActionMap* actions = engine.GetSystem<dw::ActionMap>();
    ASSERT_NE(actions, nullptr);
    body(engine, *actions, input);
    engine.Shutdown();
  };
  run([](dw::Engine& engine, dw::ActionMap& actions, dw::InputSystem&) {
    EXPECT_EQ(actions.binding(dw::BindTarget::Jump, 0), dw::InputBinding::OfKey(dw::Key::Space));
    actions.Bind(dw::BindTarget::Jump, 0, dw::InputBinding::OfKey(dw::Key::J));
    // A pad binding in another slot is stored as well, so the second run checks more than a single
    // key in the first slot.
    actions.Bind(dw::BindTarget::Drone, 2, dw::InputBinding::OfPad(dw::PadButton::RightShoulder));
    engine.Frame(kFrame);
  });
  run([](dw::Engine& engine, dw::ActionMap& actions, dw::InputSystem& input) {
    EXPECT_EQ(actions.binding(dw::BindTarget::Jump, 0), dw::InputBinding::OfKey(dw::Key::J));
    EXPECT_EQ(actions.binding(dw::BindTarget::Drone, 2),
              dw::InputBinding::OfPad(dw::PadButton::RightShoulder));
    EXPECT_EQ(actions.binding(dw::BindTarget::Use, 0), dw::InputBinding::OfKey(dw::Key::E))
        << "untouched: default";
    // Looks past the action map into the store itself: the binding is kept as one encoded integer
    // under the action's name.
    EXPECT_EQ(dw::PreferenceStore::Current().GetInt("input.Jump"),
              dw::InputBinding::OfKey(dw::Key::J).Encode());
    input.FeedKey(dw::Key::Space, true);
    engine.Frame(kFrame);
    EXPECT_FALSE(actions.GetDown(dw::InputAction::Jump)) << "Space no longer jumps";
    // Space is still held down here, and it has just been shown not to jump, so the jump can only
    // come from J.
    input.FeedKey(dw::Key::J, true);
    engine.Frame(kFrame);
    EXPECT_TRUE(actions.GetDown(dw::InputAction::Jump));
  });
}

}  // namespace
}  // namespace playertest

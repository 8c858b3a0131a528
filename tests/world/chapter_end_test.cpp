/*
 * Plays the triggers and puzzles of a test room frame by frame and checks what they do and when.
 * The fixture loads the room, records the audio trace and marks the game as running, and a win is
 * then seen as that mark being cleared. A test usually places the player or another object in a
 * named box, or calls a puzzle's method directly, and then steps until the effect shows. The times
 * found this way are compared with a slack of one and a half frames, plus a frame where two waits
 * are added up or a movement has to become visible.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/text.h"
#include "player_fixture.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "world/enemy_controller.h"
#include "world/fan.h"
#include "world/hazards.h"
#include "world/mini_game_change_color.h"

namespace {

using playertest::kFrame;

// One and a half frames at 60 a second, or 25 ms: an effect can only be seen at a whole frame, so
// an exact time cannot be asked for.
constexpr double kSlack = 1.5 / 60.0;
const char* kPlatformHint = "多么奇怪的设计 !需要无人机才能使用电梯.";

class ChapterEndTest : public playertest::PlayerTest {
 protected:
  // The room is loaded first, then inGame is set by hand. Won() reads a cleared inGame as the win,
  // so without this line a test would count as won from the start.
  ChapterEndTest() {
    LoadRoom("chapter_end_room.json");
    CaptureTrace("audio");
    game::GameController::ins->inGame = true;
  }

  bool Won() { return !game::GameController::ins->inGame; }
  // The triggers and keypad keys in these tests switch their collider off once used, so an enabled
  // collider means the box can still fire.
  bool Armed(const std::string& box) {
    return Object("Map/" + box).GetComponent<dw::BoxCollider>()->enabled();
  }
  // Takes only x and z from the box. The height is a fixed 0.05, so a box centred well above the
  // floor does not lift the player.
  void PlayerInto(const std::string& box) {
    const dw::Vec3 at = Object("Map/" + box).transform()->position();
    Teleport({at.x, 0.05f, at.z});
  }
  dw::FloatingJoystick& Stick() { return *game::UIManager::ins->gamePlay->floatingJoystick; }
  std::string Subtitle() { return Object("UI/GamePlay/Subtitles/Text").GetComponent<dw::Text>()->text; }
  dw::Text& Display() { return *Object("UI/GamePlay/Code").GetComponent<dw::Text>(); }
  game::MiniGameChangeColor& Item(const std::string& name) {
    return *Object("Map/" + name).GetComponent<game::MiniGameChangeColor>();
  }
  /// Seconds of whole frames until `done` holds (negative when it never does within `limit`).
  double Until(const std::function<bool()>& done, double limit) {
    // The condition is tested before each step, so one that already holds returns 0 and uses up no
    // frame. A limit of 0.5 tests after 0 to 30 frames.
    for (int f = 0; f <= static_cast<int>(limit * 60.0); ++f) {
      if (done()) return f * static_cast<double>(kFrame);
      Step(1, kFrame);
    }
    return -1.0;
  }
  // Calls the keys' own method with no frame between the digits, so times measured afterwards
  // start at the last digit.
  void Press(const std::vector<int>& digits) {
    for (int d : digits) Item("Key" + std::to_string(d)).MiniGameChooseTrueColor();
  }
};

struct EndCase {
  const char* box;
  dw::Vec2 look;
  // A place on the floor: its y is the world z.
  dw::Vec2 xz;
  // Seconds from the player entering the box to the win, including the frames before the trigger
  // fires.
  double winAt;
};

class EndTriggerTest : public ChapterEndTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndTriggerTest, TakesControlOncePlacesThePlayerAndWinsOnTime) {
  const EndCase& c = GetParam();
  Stick().SetInput({0.5f, 0.5f});
  game::AudioManager::ins->PlayOther("Step");
  PlayerInto(c.box);
  const double heightBefore = player()->transform()->position().y;
  ASSERT_EQ(game::UIManager::ins->gamePlay->uIEndGame.Get(), &Object("UI/GamePlay/EndGame"));
  EXPECT_FALSE(Object("UI/GamePlay/EndGame").activeSelf());
  // The trigger switches its own box off when it fires, which both shows the moment and keeps it
  // from firing again.
  const double fired = Until([&] { return !Armed(c.box); }, 0.5);
  ASSERT_GE(fired, 0.0);
  // The stick was pushed to 0.5 on both axes before, so zeros here mean that the trigger let go of
  // it as well as disabling it.
  EXPECT_EQ(Stick().Horizontal(), 0.0f);
  EXPECT_EQ(Stick().Vertical(), 0.0f);
  EXPECT_FALSE(Stick().enabled());
  EXPECT_EQ(look().tempCamTarget.x, c.look.x);
  EXPECT_EQ(look().tempCamTarget.y, c.look.y);
  const dw::Vec3 at = player()->transform()->position();
  EXPECT_NEAR(at.x, c.xz.x, 1e-3);
  EXPECT_NEAR(at.z, c.xz.y, 1e-3);
  EXPECT_NEAR(at.y, heightBefore, 0.1);
  EXPECT_GE(TraceCount("audio stop Step"), 1);
  EXPECT_TRUE(Object("UI/GamePlay/EndGame").activeSelf()) << "the end overlay shows";

  const double won = Until([&] { return Won(); }, c.winAt + 1.0);
  // The second wait starts where the first ended, so the two are added to count from entering the
  // box. A wait that runs out gives -1, which lands far from 14 or 15 and fails here too.
  EXPECT_NEAR(won + fired, c.winAt, kSlack + 1.0 / 60.0);
}

// The box names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Ends, EndTriggerTest,
                         testing::Values(EndCase{"Lift", {15.0f, -90.0f}, {2.0f, 10.0f}, 14.0},
                                         EndCase{"EndVolume", {10.0f, 90.0f}, {-2.0f, 18.0f}, 15.0}),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.box); });

TEST_F(ChapterEndTest, TheLiftShowsItsMonstersAfterTwoAndAHalfSeconds) {
  PlayerInto("Lift");
  const double fired = Until([&] { return !Armed("Lift"); }, 0.5);
  const double shown = Until([&] { return Object("Map/Monsters").activeSelf(); }, 3.0);
  EXPECT_NEAR(fired + shown, 2.5, kSlack + 1.0 / 60.0);
}

TEST_F(ChapterEndTest, ThePlatformCarriesThePlayerHintsOnceAndLetsGoAtOnce) {
  dw::Transform* chair = Object("Map/Chair").transform();
  dw::Transform* body = player()->transform();
  PlayerInto("Platform");
  Run(0.2);
  EXPECT_EQ(body->parent(), chair);
  EXPECT_EQ(Subtitle(), kPlatformHint);
  // The text is emptied while the player still stands on the platform, so a hint given a second
  // time would show up in the next half second.
  Object("UI/GamePlay/Subtitles/Text").GetComponent<dw::Text>()->text = "";
  Run(0.5);
  EXPECT_EQ(Subtitle(), "");
  body->SetPosition({0.0f, 0.05f, 30.0f});
  Step(2, kFrame);
  EXPECT_EQ(body->parent(), nullptr);
}

TEST_F(ChapterEndTest, ColourCyclingWrapsAndOnlyTheRightColourCounts) {
  game::MiniGameChangeColor& item = Item("Colour0");
  // The first tap shows colour 0 and the next ones 1 and 2. Only colour 2 is the right one, and
  // the flag is expected to be correct after each tap, not just at the end.
  const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {2, true}};
  for (const auto& [shown, right] : expected) {
    item.MiniGame1Map1();
    EXPECT_EQ(item.count, shown);
    EXPECT_EQ(item.checkMiniGame, right);
    EXPECT_EQ(item.material->color, item.color[static_cast<size_t>(shown)]);
    EXPECT_EQ(item.material->emissionColor, item.color[static_cast<size_t>(shown)]);
  }
}

TEST_F(ChapterEndTest, AWrongCodeShowsWrongThenAFreshEntry) {
  Press({8, 2, 9, 4});
  // The digits are joined by single spaces. Only the first differs from the right code, 5 2 9 4.
  EXPECT_EQ(Item("Key4").codecheck, "8 2 9 4");
  // Key 5 was not pressed, yet it is off as well: after the fourth digit the keypad takes no more
  // input until the fresh entry.
  EXPECT_FALSE(Armed("Key5"));
  const double wrong = Until([&] { return Display().text == "WRONG"; }, 1.0);
  EXPECT_NEAR(wrong, 0.5, kSlack);
  EXPECT_EQ(Display().color, dw::Color::Red());
  const double fresh = Until([&] { return Display().text == "IMPORT"; }, 3.0);
  // WRONG appears 0.5 s after the last digit and stays about 2 s, so the fresh entry comes at 2.5
  // s.
  EXPECT_NEAR(wrong + fresh, 2.5, kSlack + 1.0 / 60.0);
  EXPECT_EQ(Display().color, dw::Color::White());
  EXPECT_TRUE(Armed("Key5"));
  EXPECT_EQ(game::MapController::ins->countMiniGame, 0);
}

TEST_F(ChapterEndTest, TheRightCodePassesOpensTheDoorAndLeavesTheKeysDisabled) {
  const dw::Vec3 doorBefore = Object("Map/KeypadDoor").transform()->localPosition();
  Press({5, 2, 9, 4});
  const double pass = Until([&] { return Display().text == "PASS"; }, 1.0);
  EXPECT_NEAR(pass, 0.5, kSlack);
  EXPECT_EQ(Display().color, dw::Color::Green());
  EXPECT_TRUE(Object("Map/KeypadLight").activeSelf());
  const double opens =
      Until([&] { return Object("Map/KeypadDoor").transform()->localPosition() != doorBefore; }, 2.0);
  // The door starts one second after the last digit. A frame is added because its position must
  // have changed before the move can be seen.
  EXPECT_NEAR(pass + opens, 1.0 + 1.0 / 60.0, kSlack + 1.0 / 60.0);
  // Runs well past the 2.5 s at which a wrong code gives the keys back, so a reset after the right
  // code would show. Key 8, which is not in the code, must stay off too.
  Run(3.0);
  for (int key : {5, 2, 9, 4, 8}) EXPECT_FALSE(Armed("Key" + std::to_string(key))) << key;
  EXPECT_EQ(Display().text, "PASS");
}

}  // namespace

namespace {

TEST_F(ChapterEndTest, TheFanCyclesCalmAndWindHintsOnceAndReleasesThePlayer) {
  game::Fan& fan = *Object("Map/Fan").GetComponent<game::Fan>();
  dw::SceneObject& wind = Object("Map/Wind");
  Teleport({0.0f, 0.05f, 40.0f});
  // Started by hand so that the 4 s of calm are counted from a known moment.
  fan.SpawnWind();
  const double gust = Until([&] { return wind.activeSelf(); }, 5.0);
  EXPECT_NEAR(gust, 4.0, kSlack);
  EXPECT_TRUE(fan.checkText);
  EXPECT_TRUE(Object("Map/Vfx").activeSelf());
  Step(3, kFrame);
  EXPECT_TRUE(player()->checkMoveFan);
  EXPECT_EQ(Plays("WinBlow"), 1);
  Object("UI/GamePlay/Subtitles/Text").GetComponent<dw::Text>()->text = "";
  const double calm = Until([&] { return !wind.activeSelf(); }, 4.0);
  // The three frames stepped since the gust began are added back, so the gust as a whole lasts 3
  // s.
  EXPECT_NEAR(calm + 3.0 / 60.0, 3.0, kSlack);
  EXPECT_FALSE(player()->checkMoveFan);
  EXPECT_FALSE(fan.fanAddForce->checkSoundFan);
  EXPECT_GE(TraceCount("audio stop WinBlow"), 1);
  const double second = Until([&] { return wind.activeSelf(); }, 5.0);
  EXPECT_NEAR(second, 4.0, kSlack);
  EXPECT_EQ(Subtitle(), "");
  // The effect object is not a child of the fan and its own flag is read, so the fan has to switch
  // it off itself when it is disabled.
  Object("Map/Fan").SetActive(false);
  EXPECT_FALSE(Object("Map/Vfx").activeSelf());
}

TEST_F(ChapterEndTest, OnlyThePlayerMovesTheCorridorAndTheSwitchesAlternate) {
  dw::Transform* corridor = Object("Map/Corridor").transform();
  dw::Transform* body = player()->transform();
  // The probe is not the player, so the corridor must stay at z 50 and the first switch stay
  // active.
  Object("Map/Probe").transform()->SetPosition(Object("Map/Switch1").transform()->position());
  Run(0.2);
  EXPECT_NEAR(corridor->position().z, 50.0f, 1e-3);
  EXPECT_TRUE(Object("Map/Switch1").activeSelf());

  Teleport({0.0f, 0.05f, 44.0f});
  Run(0.2);
  EXPECT_NEAR(corridor->position().z, 44.0f, 1e-3);
  EXPECT_EQ(body->parent(), corridor);
  EXPECT_FALSE(Object("Map/Switch1").activeSelf());
  EXPECT_TRUE(Object("Map/Switch2").activeSelf());

  // Leaving towards z 47 reaches the second switch: the corridor goes back from 44 to 50, the
  // player is released from it and the first switch is ready again.
  body->SetPosition({0.0f, 0.05f, 47.0f});
  Run(0.2);
  EXPECT_NEAR(corridor->position().z, 50.0f, 1e-3);
  EXPECT_EQ(body->parent(), nullptr);
  EXPECT_TRUE(Object("Map/Switch1").activeSelf());
  EXPECT_FALSE(Object("Map/Switch2").activeSelf());
  EXPECT_FALSE(Object("Map/Switch1").GetComponent<game::SwitchMoveCorridor1>()->isTriggered);
}

TEST_F(ChapterEndTest, TheSpeedUpFiresForAnyColliderOnceItHasTakenTheActiveMonster) {
  dw::SceneObject& box = Object("Map/RunSpeed");
  dw::SceneObject& monster = Object("Map/Monster");
  game::EnemyController& enemy = *monster.GetComponent<game::EnemyController>();
  dw::Transform* stone = Object("Map/Stone").transform();
  const dw::Vec3 inside = box.transform()->position(), outside = stone->position();
  const float walking = enemy.agent->maxSpeed;
  auto fired = [&] { return enemy.agent->maxSpeed == 20.0f && enemy.anim->GetBool("RunSpeed"); };
  // In and out again: an untagged stone, so any collider counts.
  auto pass = [&](double stay) {
    stone->SetPosition(inside);
    Run(stay);
    // After firing, the box is inactive, and the stone is then left where it is.
    if (box.activeSelf()) stone->SetPosition(outside);
    Run(0.1);
  };

  box.SetActive(true);
  pass(0.6);  // within its first second: it has not taken the monster yet
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(enemy.agent->maxSpeed, walking);
  EXPECT_FALSE(enemy.anim->GetBool("RunSpeed"));

  // The first pass took 0.6 + 0.1 = 0.7 s, so this brings the box to 1.2 s, past the first second
  // in which it does not yet hold the monster.
  Run(0.5);
  monster.SetActive(false);
  pass(0.2);  // the monster taken, but not active
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(enemy.agent->maxSpeed, walking);

  monster.SetActive(true);
  pass(0.2);
  EXPECT_TRUE(fired());
  EXPECT_FALSE(box.activeSelf()) << "it fires once";
}

TEST_F(ChapterEndTest, TheRoadsHiddenAndShownPhasesShareOneTimePerCycle) {
  dw::MeshRenderer& road = *Object("Map/Road").GetComponent<dw::MeshRenderer>();
  std::vector<std::pair<int, bool>> changes;  // frame, shown after it
  bool last = road.enabled();
  for (int f = 0; f < 60 * 4; ++f) {
    Step(1, kFrame);
    if (road.enabled() != last) changes.emplace_back(f, last = road.enabled());
  }
  // Changes alternate between hiding and showing. With six of them the loop looks at four
  // positions, and two of those start with a hide, which gives the two cycles asked for at the
  // end.
  ASSERT_GE(changes.size(), 6u);
  int cycles = 0;
  for (size_t i = 1; i + 1 < changes.size(); ++i) {
    if (changes[i - 1].second) continue;  // a cycle is a hidden phase then a shown one
    // For a hide at frame 20, a show at 40 and the next hide at 61, the phases last 20 and 21
    // frames, which is within the one frame allowed.
    const int hidden = changes[i].first - changes[i - 1].first;
    const int shown = changes[i + 1].first - changes[i].first;
    ++cycles;
    EXPECT_LE(std::abs(shown - hidden), 1) << "cycle at frame " << changes[i].first;
    EXPECT_GE(shown, 17);
    EXPECT_LE(shown, 25);
  }
  EXPECT_GE(cycles, 2);
}

TEST_F(ChapterEndTest, TheTextureScrollsWhileTheGameIsPaused) {
  dw::Material& m = *Object("Map/Scroll").GetComponent<dw::MeshRenderer>()->material();
  dw::Time::timeScale = 0.0f;
  Step(1, kFrame);
  const dw::Vec2 before = m.mainTextureOffset;
  Run(1.0);
  dw::Time::timeScale = 1.0f;
  // With the time scale at 0 the offset still moves by 1.0 in x and 0.5 in y over a second, so the
  // scroll has to run on unscaled time.
  EXPECT_NEAR(m.mainTextureOffset.x - before.x, 1.0f, 0.05f);
  EXPECT_NEAR(m.mainTextureOffset.y - before.y, 0.5f, 0.05f);
}

}  // namespace

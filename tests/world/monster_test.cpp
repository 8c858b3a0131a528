/*
 * Steps a loaded room frame by frame to check how an enemy patrols, chases, catches and kills the
 * player, changes path, recovers after a revive and sets off trigger boxes, and how monster
 * templates are wired. Tests wake the monster in a chosen mode, let the engine run, then read the
 * controller's public fields and the shared GameController. A catch sets both the monster's
 * isEndGame and the global loseGame. The lose screen then hides the map and removes the player, so
 * a loop must revive before the next case can place a monster near the player.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/data/content_library.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/collider.h"
#include "player_fixture.h"
#include "ui/ui_manager.h"
#include "world/enemy_controller.h"
#include "world/monster_boxes.h"

namespace {

using game::EnemyController;
using game::MonsterName;
using game::MonsterType;

// Where the player stands before a catch and after a revive. Tests that need an exact distance
// measure from the player's position after two steps, not from this constant.
const dw::Vec3 kPlayerAt{0.0f, 0.1f, -15.0f};

class MonsterTest : public playertest::PlayerTest {
 protected:
  // Both systems are installed before the room loads, so they already exist when its animated and
  // navigating objects are created.
  MonsterTest() {
    dw::AnimatorSystem::Install(engine());
    dw::NavigationSystem::Install(engine());
    LoadRoom("monster_room.json");
  }

  game::GameController& gc() { return *game::GameController::ins; }
  dw::SceneObject& Map() { return Object("Map"); }
  // The lookup result is dereferenced unchecked, so `name` must be a child of Map that carries an
  // EnemyController.
  EnemyController& Monster(const std::string& name = "Monster") {
    return *Object("Map/" + name).GetComponent<EnemyController>();
  }
  // Null between the lose screen and Revive(), when no player exists; tests that read a position
  // from it must revive first.
  dw::Transform* PlayerTransform() { return player() ? player()->transform() : nullptr; }

  /// Wakes the monster afresh at `at` in `mode` of `kind`, with its first target of that mode and
  /// play running or not.
  EnemyController& Wake(MonsterName mode, MonsterType kind, dw::Vec3 at, bool inGame = true) {
    EnemyController& m = Monster();
    // Switching off first makes the SetActive(true) below a real off-to-on change even if the
    // monster is already active. Mode, kind, position and inGame are all set while it is off.
    m.gameObject()->SetActive(false);
    m.monsterName = mode;
    m.monsterType = kind;
    m.transform()->SetPosition(at);
    gc().inGame = inGame;
    m.gameObject()->SetActive(true);
    // The target depends on the mode, so it is picked after the mode is set: a guard, for
    // instance, targets its own transform.
    m.SetTargetStarGame();
    return m;
  }
  // Both flags are needed: isEndGame can also be set without a catch, as the lift cases do, and
  // then loseGame stays false.
  bool Caught(const EnemyController& m) const { return m.isEndGame && game::GameController::ins->loseGame; }
  bool LoseShown() { return !Map().activeSelf() && game::UIManager::ins->loseUI->gameObject()->activeSelf(); }

  /// What a revive does for the monster: the map comes back, a fresh player is spawned into the HUD.
  void Revive() {
    // The lose screen switched the map off and the monster with it. Switching it on again enables
    // the monster anew, and the revive test reads its cleared stage and flags after this.
    Map().SetActive(true);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    auto tmpl = engine().GetSystem<dw::ContentLibrary>()->LoadTemplate("templates/player.json");
    // A fatal assertion in a helper returns only from the helper: the calling test would go on
    // with no new player.
    ASSERT_TRUE(tmpl) << tmpl.error();
    dw::SceneObject* spawned = dw::Instantiate(**tmpl, kPlayerAt, dw::Quat(1, 0, 0, 0));
    gc().playerMovement = spawned->GetComponent<game::PlayerMovement>();
    // A catch leaves inGame false and loseGame true; both are put back here so that they do not
    // leak into the next case.
    gc().inGame = true;
    gc().loseGame = false;
  }
};

TEST_F(MonsterTest, PatrolWalksToTheLastPointBackAndTurnsAgainAtPointZero) {
  EnemyController& m = Wake(MonsterName::MOVE2POINT, MonsterType::BIRDS, {-12, 0, 12});
  std::vector<int> visited;
  // The limit is 60 * 40 = 2400 frames, or 40 s at 60 frames a second, so a stuck patrol ends the
  // wait and fails the comparison below.
  StepUntil(
      [&] {
        // Only changes are recorded, so many frames spent walking to one point give one entry.
        if (visited.empty() || visited.back() != m.indexMove) visited.push_back(m.indexMove);
        return visited.size() >= 6;
      },
      60 * 40);
  // The path has points 0 to 2. The index climbs to 2, counts down to 0 and climbs again, without
  // jumping from the last point to the first.
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1}));
  EXPECT_FALSE(m.isEndGame) << "the player stays far from the patrol";
  EXPECT_GT(m.transform()->position().x, -12.5f);
}

// One catch attempt: the monster stands `distance` units along x from the player, and `catches`
// says whether that must lose the game.
struct CatchCase {
  const char* what;
  MonsterName mode;
  bool inGame;
  bool endGameByLift;
  float distance;
  bool catches;
};

TEST_F(MonsterTest, CatchesByModePlayAndLift) {
  // The distances lie on both sides of the catch range: a guard catches at 4.9 but not at 5.5. The
  // lift cases use 0.0, so that distance cannot be what prevents the catch.
  const CatchCase cases[] = {
      {"patrol in play", MonsterName::MOVE2POINT, true, false, 3.0f, true},
      {"patrol out of play", MonsterName::MOVE2POINT, false, false, 3.0f, false},
      {"chaser out of play", MonsterName::CHASE, false, false, 4.9f, true},
      {"guard out of play", MonsterName::STANDSTILL, false, false, 4.9f, true},
      {"guard beyond 5", MonsterName::STANDSTILL, true, false, 5.5f, false},
      {"patrol after the lift", MonsterName::MOVE2POINT, true, true, 0.0f, false},
      {"chaser after the lift", MonsterName::CHASE, true, true, 0.0f, false},
      {"guard after the lift", MonsterName::STANDSTILL, true, true, 0.0f, false},
  };
  for (const CatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    Teleport(kPlayerAt);
    Step(2);
    // Read after the two steps, so that the case's distance is measured from where the player has
    // come to rest.
    const dw::Vec3 p = PlayerTransform()->position();
    EnemyController& m = Wake(c.mode, MonsterType::NONE, {p.x + c.distance, p.y, p.z}, c.inGame);
    // Set after Wake, because enabling the monster again clears the flag, as the revive test
    // shows.
    if (c.endGameByLift) m.isEndGame = true;
    // Both the agent and the controller are held still; a monster that walked would change the
    // distance under test.
    m.agent->canMove = false;
    m.canMove = false;
    Run(0.05);  // at least one physics step
    EXPECT_EQ(Caught(m), c.catches);
    if (c.endGameByLift) {
      Run(1.0);
      EXPECT_FALSE(gc().loseGame) << "the lift blocks every catch";
    }
    // Back to the room as it was.
    if (!Map().activeSelf()) Revive();
    m.gameObject()->SetActive(false);
    gc().loseGame = false;
    Step(1);
  }
}

TEST_F(MonsterTest, PatrolThatTurnedToThePlayerKeepsItBeyondTenUnits) {
  const dw::Vec3 p = PlayerTransform()->position();
  // With inGame false a patrol cannot catch, so at 8 units it turns to the player without ending
  // the test in a kill.
  EnemyController& m = Wake(MonsterName::MOVE2POINT, MonsterType::NONE, {p.x + 8, 0, p.z}, false);
  Step(2);
  ASSERT_EQ(m.target(), PlayerTransform()) << "within 10 units the patrol turns to the player";
  // The monster stands near p.x + 8, so the player is now about 20 units away in both x and z,
  // roughly 28 in all. Half a second of walking cannot bring that under 10.
  Teleport({p.x - 12, p.y, p.z + 20});
  Run(0.5);
  EXPECT_EQ(m.target(), PlayerTransform());
  EXPECT_GT(glm::distance(m.transform()->position(), PlayerTransform()->position()), 10.0f);
}

// The time a kill of this kind takes, from the catch to the lose screen.
struct KillCase {
  MonsterType kind;
  double seconds;
};

TEST_F(MonsterTest, CatchFreezesThePlayerAndTheLoseScreenFollowsByKind) {
  const KillCase cases[] = {{MonsterType::REDMONSTER, 4.0},  {MonsterType::BIRDS, 3.5},
                            {MonsterType::BLUEMONSTER, 3.0}, {MonsterType::BRUMLO, 3.0},
                            {MonsterType::QUILLOP, 2.0},     {MonsterType::NONE, 0.0}};
  for (const KillCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    if (!player()) Revive();
    Teleport(kPlayerAt);
    Step(2);
    const dw::Vec3 p = PlayerTransform()->position();
    EnemyController& m = Wake(MonsterName::CHASE, c.kind, {p.x + 3, 0, p.z});
    const int caughtAt = StepUntil([&] { return Caught(m); }, 10);
    ASSERT_TRUE(Caught(m));
    // A kind with 0 s has no kill scene: its lose screen has already removed the player, so
    // player()->speed must not be read.
    if (c.seconds > 0) {
      EXPECT_TRUE(m.camEnemy->activeSelf());
      EXPECT_EQ(player()->speed, 0.0f);
      EXPECT_FALSE(m.agent->enabled());
      EXPECT_FALSE(gc().inGame);
    }
    // The screen may be up already when the catch is seen, which counts as 0 frames. The limit of
    // 400 is well above the longest wait, 4.0 s or 240 frames.
    const int frames = LoseShown() ? 0 : StepUntil([&] { return LoseShown(); }, 400);
    (void)caughtAt;
    EXPECT_TRUE(LoseShown());
    // Seconds become frames at 60 a second, so 3.5 s must give 210 frames, give or take one.
    EXPECT_NEAR(frames, c.seconds * 60.0, 1.0);
    EXPECT_FALSE(Object("Map/Extra").activeSelf());
    EXPECT_EQ(player(), nullptr) << "the lose screen replaced the HUD";
    Revive();
    // Revive does not turn this object on. Without this line the next case would find it already
    // off and prove nothing.
    Object("Map/Extra").SetActive(true);
    m.gameObject()->SetActive(false);
    Step(1);
  }
}

TEST_F(MonsterTest, GuardAsksForAttackEveryStepAlsoWhileKilling) {
  // A red monster's kill plays "Kill" after 3 s; a guard standing on its target keeps asking for
  // "Attack" over it, a chaser does not.
  struct Case {
    MonsterName mode;
    const char* stateAt3s;
  };
  for (const Case c : {Case{MonsterName::STANDSTILL, "Attack"}, Case{MonsterName::CHASE, "Kill"}}) {
    SCOPED_TRACE(c.stateAt3s);
    if (!player()) Revive();
    Teleport(kPlayerAt);
    Step(2);
    const dw::Vec3 p = PlayerTransform()->position();
    EnemyController& m = Wake(c.mode, MonsterType::REDMONSTER, {p.x + 3, 0, p.z});
    StepUntil([&] { return Caught(m); }, 10);
    ASSERT_TRUE(Caught(m));
    // 3.3 s falls between the start of "Kill" at 3 s and the red monster's lose screen at 4 s, so
    // the state is read while the kill is still playing.
    Run(3.3);
    EXPECT_EQ(m.anim->currentStateName(), c.stateAt3s);
    StepUntil([&] { return LoseShown(); }, 120);
    Revive();
    m.gameObject()->SetActive(false);
    Step(1);
  }
}

TEST_F(MonsterTest, GuardAttacksWithoutAPlayerNear) {
  // The player is more than 20 units away, so the attack comes from the guard standing on its own
  // target and not from a catch.
  EnemyController& m = Wake(MonsterName::STANDSTILL, MonsterType::BRUMLO, {10, 0, 10});
  Run(0.5);
  EXPECT_EQ(m.target(), m.transform());
  EXPECT_EQ(m.anim->currentStateName(), "Attack");
  EXPECT_FALSE(m.canMove);
  EXPECT_FALSE(m.isEndGame);
}

TEST_F(MonsterTest, RunFollowsOnlyTheXDifferenceToTheTarget) {
  struct Case {
    const char* what;
    dw::Vec3 offset;
    bool run;
  };
  const Case cases[] = {
      {"ahead in depth", {0, 0, 8}, false}, {"above", {0, 3, 0}, false}, {"to the side", {8, 0, 0}, true}};
  const dw::Vec3 from{-8, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyController& m = Wake(MonsterName::NONE, MonsterType::NONE, from, false);
    m.canMove = false;
    dw::Transform* goal = Object("Map/Extra").transform();
    goal->SetPosition(from + c.offset);
    // Set after Wake, which picks a target of its own and would overwrite this one.
    m.SetTarget(goal);
    bool everRan = false;
    for (int i = 0; i < 60; ++i) {
      Step(1);
      // The flag is gathered over 60 frames, so a "Run" that lasts a single frame still counts
      // against the cases that expect none.
      everRan = everRan || m.anim->GetBool("Run");
    }
    EXPECT_EQ(everRan, c.run);
    if (c.offset.z != 0) {
      EXPECT_GT(m.transform()->position().z, from.z + 1.0f) << "the agent walks on";
    }
    m.gameObject()->SetActive(false);
    Step(1);
  }
}

TEST_F(MonsterTest, RelocationLandsOnTheOldPathsFirstPointThenHeadsForPointOneOfTheNewPath) {
  EnemyController& m = Wake(MonsterName::CHASE, MonsterType::NONE, {0, 0, 12}, false);
  Run(0.5);
  Object("Map/ChangeTarget").SetActive(true);
  // The box was switched on just before, and this puts the player inside it; the chaser is far off
  // and play is not running, so no catch interferes.
  Teleport({0, 0.1f, -10});
  StepUntil([&] { return m.indexCountMove == 1; }, 30);
  ASSERT_EQ(m.indexCountMove, 1) << "the player entering the box relocates the map's monster";
  Step(1);
  EXPECT_FALSE(Object("Map/ChangeTarget").activeSelf()) << "the box fires once";
  // Waypoint takes the path first and the point second. The stage is already 1 here, yet the
  // monster lands on point 0 of path 0.
  const dw::Vec3 oldStart = m.Waypoint(0, 0)->position();
  EXPECT_NEAR(m.transform()->position().x, oldStart.x, 0.3f);
  EXPECT_NEAR(m.transform()->position().z, oldStart.z, 0.3f);
  EXPECT_FALSE(m.agent->enabled());
  // Together with the step above this is about 0.47 s after the relocation, just short of the
  // pause's end. The 10 frames below reach past 0.5 s.
  Run(0.45);
  EXPECT_FALSE(m.agent->enabled()) << "a 0.5 s pause";
  StepUntil([&] { return m.agent->enabled(); }, 10);
  EXPECT_EQ(m.monsterName, MonsterName::MOVE2POINT);
  Step(2);
  EXPECT_EQ(m.indexMove, 1);
  // The monster skips point 0 of the new path and heads straight for point 1.
  EXPECT_EQ(m.target(), m.Waypoint(1, 1));
  Run(2.0);
  EXPECT_GT(m.transform()->position().x, oldStart.x + 3.0f) << "it walks the new path";
}

TEST_F(MonsterTest, AfterAReviveTheStageIsZeroAndALostTargetIsReplaced) {
  for (MonsterName mode : {MonsterName::CHASE, MonsterName::MOVE2POINT, MonsterName::STANDSTILL}) {
    SCOPED_TRACE(static_cast<int>(mode));
    if (!player()) Revive();
    Teleport(kPlayerAt);
    Step(2);
    const dw::Vec3 p = PlayerTransform()->position();
    EnemyController& m = Wake(mode, MonsterType::NONE, {p.x + 3, 0, p.z});
    // Both indices start above zero, so that the zeros after the revive come from a reset and not
    // from the starting values.
    m.indexCountMove = 1;
    m.indexMove = 1;
    dw::Transform* heldAtCatch = m.target();
    StepUntil([&] { return Caught(m); }, 10);
    ASSERT_TRUE(Caught(m));
    ASSERT_EQ(player(), nullptr);
    Revive();
    EXPECT_EQ(m.indexCountMove, 0);
    EXPECT_EQ(m.indexMove, 0);
    EXPECT_FALSE(m.isEndGame);
    EXPECT_FALSE(m.camEnemy->activeSelf());
    EXPECT_TRUE(m.agent->enabled());
    // 15 and 20 units off make a distance of 25, beyond both the catch range and the 10 units at
    // which a patrol turns to the player.
    m.transform()->SetPosition({p.x + 15, 0, p.z + 20});  // away from the new player
    Step(1);
    // Only the guard keeps the target it had before the catch. The chaser's old player is gone, so
    // it must hold the new one, and the patrol starts again at point 0 of path 0.
    dw::Transform* expected = heldAtCatch;
    if (mode == MonsterName::CHASE) expected = PlayerTransform();
    if (mode == MonsterName::MOVE2POINT) expected = m.Waypoint(0, 0);
    EXPECT_EQ(m.target(), expected);
    m.gameObject()->SetActive(false);
    Step(1);
  }
}

TEST_F(MonsterTest, RewardBoxWithNoPlayerContactFiresOnlyForAMonster) {
  Object("Map/RewardBox").SetActive(true);
  gc().showRewards = true;
  Teleport({-16, 0.1f, -4});
  Run(0.3);
  EXPECT_TRUE(Object("Map/RewardBox").activeSelf()) << "the player is ignored";
  EXPECT_TRUE(gc().showRewards);
  // The player leaves before the monster arrives, so the monster alone can set off the box.
  Teleport(kPlayerAt);
  Run(0.2);
  EnemyController& m = Wake(MonsterName::NONE, MonsterType::NONE, {-16, 0, -4}, false);
  (void)m;
  Run(0.3);
  EXPECT_FALSE(Object("Map/RewardBox").activeSelf());
  EXPECT_FALSE(gc().showRewards);
}

TEST_F(MonsterTest, MoveBoxSendsAMonsterToItsFirstPatrolPointAndWakesTheDormantOne) {
  Object("Map/MoveBox").SetActive(true);
  EnemyController& m = Wake(MonsterName::NONE, MonsterType::NONE, {0, 0, 0}, false);
  // The monster is put on path 1 first, so a target on path 0 can only come from the box.
  m.indexCountMove = 1;
  m.SetTarget(m.Waypoint(1, 1));
  Step(2);
  m.transform()->SetPosition({16, 0, -4});
  Run(0.2);
  EXPECT_EQ(m.target(), m.Waypoint(0, 0));
  EXPECT_TRUE(Object("Map/MoveBox").activeSelf()) << "only the player disarms it";
  EXPECT_FALSE(Object("Map/Quillop").activeSelf());
  // The monster moves out before the player enters, so the dormant one is woken by the player's
  // contact.
  m.transform()->SetPosition({0, 0, 0});
  Teleport({16, 0.1f, -4});
  Run(0.3);
  EXPECT_TRUE(Object("Map/Quillop").activeSelf());
  EXPECT_FALSE(Object("Map/MoveBox").activeSelf());
}

TEST_F(MonsterTest, DoorBoxOpensForAMonsterOnlyWhenItMoves) {
  // ROTATION has to run first: it must leave the box untouched, while MOVE switches the collider
  // off and nothing in this loop turns it on again.
  for (game::TypeBox kind : {game::TypeBox::ROTATION, game::TypeBox::MOVE}) {
    SCOPED_TRACE(static_cast<int>(kind));
    dw::SceneObject& box = Object("Map/DoorBox");
    box.GetComponent<game::BoxRotAndMoveDoor>()->typeBox = kind;
    box.SetActive(true);
    EnemyController& m = Wake(MonsterName::NONE, MonsterType::NONE, {-16, 0, -12}, false);
    Run(0.3);
    const bool moves = kind == game::TypeBox::MOVE;
    EXPECT_EQ(box.GetComponent<dw::Animator>()->enabled(), moves);
    EXPECT_EQ(box.GetComponent<dw::BoxCollider>()->enabled(), !moves);
    m.gameObject()->SetActive(false);
    box.SetActive(false);
    Step(1);
  }
}

TEST_F(MonsterTest, TKeyShakesTheKillView) {
  EnemyController& m = Wake(MonsterName::NONE, MonsterType::NONE, {10, 0, 10}, false);
  dw::Transform* pivot = m.cameraShake->shake;
  const dw::Quat before = pivot->localRotation();
  Key(dw::Key::T, true);
  Step(1);
  Key(dw::Key::T, false);
  Run(0.3);
  EXPECT_TRUE(log.Contains("shake"));
  EXPECT_NE(pivot->localRotation(), before);
  Run(3.0);
  // The angle of the rotation left between now and before the shake, in radians; 0.01 is a little
  // over half a degree.
  EXPECT_LT(glm::angle(pivot->localRotation() * glm::inverse(before)), 0.01f) << "the shake fades out";
}

}  // namespace

// One template file, the kind it must carry, and whether its root object has an AudioSource.
struct TemplateCase {
  const char* file;
  MonsterType kind;
  bool audio;
};

TEST_F(MonsterTest, MonsterTemplatesAreWiredForTheChase) {
  const TemplateCase cases[] = {{"birds", MonsterType::BIRDS, false},
                                {"redmonster", MonsterType::REDMONSTER, false},
                                {"bluemonster", MonsterType::BLUEMONSTER, false},
                                {"brumlo", MonsterType::BRUMLO, false},
                                {"quillop", MonsterType::QUILLOP, true}};
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.file);
    auto tmpl = content->LoadTemplate(std::string("templates/monsters/") + c.file + ".json");
    ASSERT_TRUE(tmpl) << tmpl.error();
    dw::SceneObject* o = dw::Instantiate(**tmpl, {10, 0, -10}, dw::Quat(1, 0, 0, 0), Map().transform());
    Step(2);
    auto* m = o->GetComponent<EnemyController>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->monsterType, c.kind);
    // Fatal, because the checks below dereference these pointers.
    ASSERT_TRUE(m->agent && m->follower && m->anim && m->camEnemy && m->cameraShake);
    EXPECT_TRUE(m->cameraShake->shake);
    EXPECT_FALSE(m->camEnemy->activeSelf()) << "the kill view waits for a catch";
    EXPECT_EQ(o->GetComponent<dw::AudioSource>() != nullptr, c.audio);
    int enemyColliders = 0;
    for (dw::Collider* col : o->GetComponentsInChildren<dw::Collider>()) {
      if (!col->gameObject()->CompareTag("Enemy")) continue;
      ++enemyColliders;
      EXPECT_EQ(game::MonsterOf(*col), m) << "trigger volumes find the monster on the collider's parent";
    }
    // Without this count a template with no collider tagged "Enemy" would pass, since the loop
    // above would check nothing.
    EXPECT_GT(enemyColliders, 0);
    for (const char* p : {"Run", "RunSpeed"}) {
      m->anim->SetBool(p, true);
      EXPECT_TRUE(m->anim->GetBool(p)) << p;
      m->anim->SetBool(p, false);
    }
    for (const char* state : {"Attack", "Kill", "Run"}) {
      m->anim->Play(state);
      Step(1);
      EXPECT_EQ(m->anim->currentStateName(), state);
    }
    dw::Destroy(o);
    Step(1);
  }
}

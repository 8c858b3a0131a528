/*
 * Steers one monster from the physics step and ends the game when it catches the player.
 * FixedUpdate repairs a lost target, lets ChangeTarget choose by `monsterName`, then updates the
 * agent and the run animation. A catch goes through KillEndGame, which stops the monster and
 * starts IeEndGame; that plays a sequence chosen by `monsterType` and finishes in EndGame with the
 * lose screen. `isEndGame` keeps one monster from starting this twice. SetPosEnemy is a separate
 * entry that moves the monster to a path's start and sets it patrolling.
 */
#include "world/enemy_controller.h"

#include <cmath>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "platform/audio/audio_source.h"
#include "platform/math/math.h"
#include "player/player_movement.h"
#include "ui/item_rewards_popup.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kRunX = 0.1f;
constexpr float kWaypointReach = 2.0f;
constexpr float kTurnToPlayer = 10.0f;
constexpr float kCatch = 5.0f;
constexpr float kAttackReach = 0.2f;
constexpr float kRelocationPause = 0.5f;

float Distance(const dw::Transform* a, const dw::Transform* b) {
  return glm::distance(a->position(), b->position());
}

/// The current player's transform, or null while there is none.
dw::Transform* Player() {
  GameController* gc = GameController::ins.Get();
  if (!gc) return nullptr;
  PlayerMovement* player = gc->playerMovement;
  return player ? player->transform() : nullptr;
}
}  // namespace

void EnemyController::OnEnable() {
  // Repeated on each activation, so a monster used again after a kill can catch once more, with
  // the agent and follower that KillEndGame switched off back on.
  reverseMove = false;
  isEndGame = false;
  indexCountMove = 0;
  indexMove = 0;
  if (camEnemy) camEnemy->SetActive(false);
  if (agent) agent->SetEnabled(true);
  if (follower) follower->SetEnabled(true);
}

void EnemyController::Start() { SetTargetStarGame(); }

// An index outside the paths or their points gives null, which SetTarget then stores as no target.
dw::Transform* EnemyController::Waypoint(int k, int i) const {
  if (k < 0 || i < 0 || k >= static_cast<int>(pointMoves.size())) return nullptr;
  const auto& points = pointMoves[static_cast<size_t>(k)].point;
  if (i >= static_cast<int>(points.size())) return nullptr;
  return points[static_cast<size_t>(i)];
}

dw::Transform* EnemyController::target() const { return follower ? follower->target.Get() : nullptr; }

void EnemyController::SetTarget(dw::Transform* t) {
  if (follower) follower->target = t;
}

void EnemyController::SetTargetStarGame() {
  switch (monsterName) {
    case MonsterName::MOVE2POINT: SetTarget(Waypoint(indexCountMove, indexMove)); break;
    case MonsterName::CHASE: SetTarget(Player()); break;
    case MonsterName::STANDSTILL: SetTarget(transform()); break;
    case MonsterName::NONE: break;
  }
}

// An empty target whose id is still valid once pointed at something that is gone; one that was
// never set has no valid id and is left alone.
void EnemyController::ReplaceLostTarget() {
  // A target that no longer exists (usually the player destroyed by the lose screen) is not
  // followed on: a chaser takes the current player, a patrol its current waypoint.
  if (!follower || target() || !follower->target.id().valid()) return;
  if (monsterName == MonsterName::CHASE) SetTarget(Player());
  if (monsterName == MonsterName::MOVE2POINT) SetTarget(Waypoint(indexCountMove, indexMove));
}

void EnemyController::FixedUpdate() {
  // The repair comes first because ChangeTarget measures distances to the target, and `canMove` is
  // read after it to act on this step's decision.
  ReplaceLostTarget();
  ChangeTarget();
  if (canMove) {
    if (agent) agent->canMove = true;
    if (anim) anim->SetBool(PreConsts::ANIM_RUN, true);
  }
  // Fetched here, not before ChangeTarget, which may have replaced the target.
  dw::Transform* t = target();
  if (t && std::fabs(transform()->position().x - t->position().x) <= kRunX && anim) {
    anim->SetBool(PreConsts::ANIM_RUN, false);
  }
}

void EnemyController::ChangeTarget() {
  dw::Transform* t = target();
  // This only raises the flag; the cases below may lower it again in the same step.
  if (t && std::fabs(transform()->position().x - t->position().x) >= kRunX) canMove = true;
  dw::Transform* player = Player();
  switch (monsterName) {
    case MonsterName::MOVE2POINT: {
      // While `movePlayer` is set the patrol case does nothing, catching included.
      if (movePlayer) return;
      if (t && Distance(transform(), t) <= kWaypointReach) {
        const int last =
            indexCountMove >= 0 && indexCountMove < static_cast<int>(pointMoves.size())
                ? static_cast<int>(pointMoves[static_cast<size_t>(indexCountMove)].point.size()) - 1
                : 0;
        int step;
        // The patrol walks back and forth without wrapping: with three points `last` is 2 and the
        // index runs 0, 1, 2, 1, 0, 1. `reverseMove` matters only between the ends, where the
        // index alone does not tell the direction.
        if (indexMove >= last) {
          step = -1;
          reverseMove = true;
        } else if (indexMove == 0) {
          step = 1;
          reverseMove = false;
        } else {
          step = reverseMove ? -1 : 1;
        }
        indexMove += step;
        SetTarget(Waypoint(indexCountMove, indexMove));
        canMove = false;
        return;
      }
      // At 8 units the monster only follows the player; at 4 it also kills. Getting more than 10
      // units away does not by itself send it back to its waypoint.
      if (player && Distance(transform(), player) <= kTurnToPlayer && !isEndGame) {
        SetTarget(player);
        // KillEndGame clears `inGame` for the whole game, so a patrol does not start its own kill
        // after another monster's.
        if (Distance(transform(), player) <= kCatch && GameController::ins && GameController::ins->inGame) {
          KillEndGame();
        }
      }
      return;
    }
    case MonsterName::CHASE:
      // Set anew on each step, so a chaser picks up a replaced player and has no target while
      // there is none.
      SetTarget(player);
      if (player && Distance(transform(), player) <= kCatch && !isEndGame) KillEndGame();
      return;
    case MonsterName::STANDSTILL:
      if (player && Distance(transform(), player) <= kCatch && !isEndGame) KillEndGame();
      t = target();
      // SetTargetStarGame makes a standing monster its own target, so the distance is 0 and this
      // branch holds it in place, asking for the attack state.
      if (t && Distance(transform(), t) <= kAttackReach) {
        canMove = false;
        if (anim) {
          anim->SetBool(PreConsts::ANIM_RUN, false);
          anim->Play(PreConsts::ANIM_ATTACK);
        }
      }
      return;
    case MonsterName::NONE: return;
  }
}

void EnemyController::KillEndGame() {
  GameController* gc = GameController::ins.Get();
  if (gc) gc->loseGame = true;
  if (PopupManager::ins && PopupManager::ins->itemRewardsPopup) {
    PopupManager::ins->itemRewardsPopup->HideAndDisplay(false);
  }
  if (camEnemy) camEnemy->SetActive(true);
  // With both off, path following no longer moves the monster during the kill animations.
  if (agent) agent->SetEnabled(false);
  if (follower) follower->SetEnabled(false);
  if (gc) {
    gc->inGame = false;
    if (PlayerMovement* player = gc->playerMovement) player->speed = 0.0f;
  }
  if (anim) anim->SetBool(PreConsts::ANIM_RUN, false);
  StartRoutine(IeEndGame());
  movePlayer = false;
  isEndGame = true;
}

// The waits decide how long the kill view lasts before EndGame: 3.5 s for BIRDS (2 + 1.5), 4 s for
// REDMONSTER, 3 s for BLUEMONSTER and BRUMLO, 2 s for QUILLOP. Other types go straight to EndGame.
dw::Routine EnemyController::IeEndGame() {
  if (cameraShake) cameraShake->ShakeCamera();
  auto play = [this](const char* state) {
    if (anim) anim->Play(state);
  };
  switch (monsterType) {
    case MonsterType::BIRDS:
      play(PreConsts::ANIM_ATTACK);
      co_await dw::Wait(2.0);
      play(PreConsts::ANIM_KILL);
      co_await dw::Wait(1.5);
      break;
    case MonsterType::REDMONSTER:
      play(PreConsts::ANIM_ATTACK);
      co_await dw::Wait(3.0);
      play(PreConsts::ANIM_KILL);
      co_await dw::Wait(1.0);
      play(PreConsts::ANIM_RUN);
      break;
    case MonsterType::BLUEMONSTER:
      play(PreConsts::ANIM_ATTACK);
      co_await dw::Wait(2.0);
      play(PreConsts::ANIM_KILL);
      co_await dw::Wait(1.0);
      break;
    case MonsterType::BRUMLO:
      co_await dw::Wait(1.0);
      play(PreConsts::ANIM_ATTACK);
      co_await dw::Wait(2.0);
      break;
    case MonsterType::QUILLOP:
      if (auto* source = gameObject()->GetComponent<dw::AudioSource>()) source->SetEnabled(false);
      play(PreConsts::ANIM_ATTACK);
      co_await dw::Wait(2.0);
      break;
    default: break;
  }
  EndGame();
}

void EnemyController::EndGame() {
  GameController* gc = GameController::ins.Get();
  MapController* map = gc ? gc->mapController.Get() : nullptr;
  if (map) {
    for (auto& o : map->setActiveTrueObj) {
      if (o) o->SetActive(false);
    }
  }
  if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::LoseUI);
  if (gc) gc->inGame = false;
  if (map) map->gameObject()->SetActive(false);
}

void EnemyController::SetPosEnemy() {
  indexMove = 0;
  // The counter advances first and the path used is the one before it: the first call after
  // OnEnable raises it from 0 to 1 and starts at point 0 of path 0.
  indexCountMove += 1;
  // Steering stays off during the jump and for half a second after it, so the monster does not
  // walk on toward its old target.
  if (agent) agent->SetEnabled(false);
  if (follower) follower->SetEnabled(false);
  if (dw::Transform* start = Waypoint(indexCountMove - 1, 0)) transform()->SetPosition(start->position());
  StartRoutine(IeWaitMovePath());
}

dw::Routine EnemyController::IeWaitMovePath() {
  co_await dw::Wait(kRelocationPause);
  if (agent) agent->SetEnabled(true);
  if (follower) follower->SetEnabled(true);
  // Relocation makes the monster a patrol whatever its mode was before, so ChangeTarget walks it
  // along waypoints from here on.
  monsterName = MonsterName::MOVE2POINT;
  canMove = true;
  SetTarget(Waypoint(indexCountMove - 1, indexMove));
}

}  // namespace game

/*
 * Runs the turtle boss fight: its timed attacks, its projectiles, the ways the player loses and
 * the volumes that start or stop it. TurtleController owns the attack loop, which raises animator
 * flags and stores the player's position; SetTurtle clears those flags and fires at the stored
 * position. The volumes and the lose paths steer the loop through AttackPlayer, StopAttackPlayer
 * and checkAttackPlayer. Projectiles fly as tweens whose completion callbacks spawn the effects,
 * play the explosion and tidy up.
 */
#include "world/turtle_controller.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/floating_joystick.h"
#include "player/player_movement.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kJumpPower = 10.0f;
constexpr float kFlight = 1.0f;
// Both times count from the landing. With the 1 s flight, the first effect ends 1.5 s after launch
// and the second 4.5 s after it.
constexpr float kFirstImpactEnd = 0.5f;
constexpr float kSecondImpactEnd = 3.5f;
constexpr float kImpactSize = 50.0f;
constexpr const char* kAttackNotTongue = "AttackNotTongue";
constexpr const char* kAttackTongue = "AttackTongue";
constexpr const char* kAttackCanon = "AttackCanon";
constexpr const char* kAttackFoot = "AttackFoot";
constexpr const char* kTrolleyHint = "墙上的凹处... 还有里面的东西.";

// Returns null while there is no game controller or player; callers then keep their last rotation
// or stored position.
dw::Transform* Player() {
  GameController* gc = GameController::ins.Get();
  if (!gc) return nullptr;
  PlayerMovement* player = gc->playerMovement;
  return player ? player->transform() : nullptr;
}

void Play(const char* sound) {
  if (AudioManager::ins) AudioManager::ins->PlayOther(sound);
}

/// Plays or stops the boss music and mutes or unmutes the in-game music with it.
void BossMusic(bool on) {
  AudioManager* audio = AudioManager::ins.Get();
  if (!audio) return;
  if (on) {
    audio->PlayOther(PreConsts::AUDIO_BGMBossMap2);
  } else {
    audio->StopOther(PreConsts::AUDIO_BGMBossMap2);
  }
  if (dw::AudioSource* music = audio->sourceBackGroundIngame) music->mute = on;
}

bool IsPlayer(const dw::Collider& other) { return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER); }

/// Stops the footsteps and zeroes, hides and disables the HUD's joystick.
void TakeControls(bool endOverlay) {
  if (AudioManager::ins) AudioManager::ins->StopOther(PreConsts::AUDIO_STEP);
  UIManager* ui = UIManager::ins.Get();
  GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr;
  if (!hud) return;
  if (endOverlay && hud->uIEndGame) hud->uIEndGame->SetActive(true);
  if (dw::FloatingJoystick* stick = hud->floatingJoystick) {
    // Input is zeroed before the stick is disabled, so a direction held at that moment does not
    // linger as its last value.
    stick->ResetInput();
    stick->ShowBackground(false);
    stick->SetEnabled(false);
  }
}

/// The lose path: the lose screen, out of play, the map deactivated.
void Lose() {
  if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::LoseUI);
  GameController* gc = GameController::ins.Get();
  // The lose screen is already up by now; without a game controller just the state change and the
  // map are skipped.
  if (!gc) return;
  gc->inGame = false;
  if (MapController* map = gc->mapController) map->gameObject()->SetActive(false);
}

/// An impact effect at `at`, rotated `rotation`, with its particles `sizeScale` times larger.
dw::Ref<dw::SceneObject> Effect(const dw::TemplateRef& t, dw::Vec3 at, dw::Quat rotation, float scale,
                                bool sized) {
  // An unset template gives an empty reference, which is why callers test the result before
  // destroying it.
  if (!t) return {};
  dw::SceneObject* o = dw::Instantiate(*t, at, rotation);
  if (sized) {
    // The particle start size is set outright to 50, while `scale` multiplies the object's local
    // scale: a local scale of 1 with `scale` 3 becomes 3. Neither applies when `sized` is false.
    if (auto* ps = o->GetComponentInChildren<dw::ParticleSystem>(true)) ps->startSize = kImpactSize;
    o->transform()->SetLocalScale(o->transform()->localScale() * scale);
  }
  return o;
}

/// Disables the projectile's collider, hides its first child and destroys the first effect.
void EndFirstImpact(dw::SceneObject* bullet, dw::SceneObject* effect) {
  // The projectile is hidden, not destroyed, because the longer 3.5 s jump is still moving its
  // transform.
  if (bullet) {
    if (auto* sphere = bullet->GetComponent<dw::SphereCollider>()) sphere->SetEnabled(false);
    if (bullet->transform()->childCount() > 0)
      bullet->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  if (effect) dw::Destroy(effect);
}

const dw::Quat kEffectDown = dw::EulerToQuat(dw::Vec3(-90.0f, 0.0f, 0.0f));
}  // namespace

void TurtleController::OnEnable() {
  // Keeps a handle without starting it, so that AttackPlayer and StopAttackPlayer act on the same
  // routine.
  attackRoutine = IEAttackPlayer();
  transform()->SetEulerAngles(dw::Vec3(0.0f, 90.0f, 0.0f));
  if (camTurtle) camTurtle->SetActive(false);
}

// Turns the boss towards the player each frame while lookAtPlayer is set. The attack loop clears
// the flag, which freezes the heading for the attack until SetTurtle sets it again.
void TurtleController::Update() {
  if (!lookAtPlayer) return;
  if (dw::Transform* player = Player()) transform()->LookAt(*player);
}

void TurtleController::AttackPlayer() {
  // A call while the loop runs is ignored; two loops would both flip checkStageAttack and upset
  // the alternation of attacks.
  if (!attackRoutine || attackRoutine.IsRunning()) return;
  StartRoutine(attackRoutine);
}

void TurtleController::StopAttackPlayer() {
  if (attackRoutine) StopRoutine(attackRoutine);
}

// The id is copied into the coroutine, so changing idCanon afterwards does not redirect a shot
// already under way.
void TurtleController::AttackCanon() { StartRoutine(IEAttackCanon(idCanon)); }

// Alternates the two attacks: stage 0 raises AttackNotTongue and moves to 1, stage 1 raises
// AttackTongue and returns to 0. The stage advances even without an animator.
void TurtleController::RaiseStageFlag() {
  if (animator) {
    animator->SetBool(checkStageAttack == 0 ? kAttackNotTongue : kAttackTongue, true);
  }
  checkStageAttack = checkStageAttack == 1 ? 0 : 1;
}

// One pass lasts 20 s, with attacks raised at 8 s and 18 s. checkAttackPlayer is read only at the
// top of a pass, so clearing it at 5 s still lets both attacks of that pass happen;
// StopAttackPlayer is the way to halt at once.
dw::Routine TurtleController::IEAttackPlayer() {
  while (checkAttackPlayer) {
    co_await dw::Wait(8.0);
    lookAtPlayer = false;
    // SetTurtle::AttackTongue aims at this stored position, so a player who keeps moving can leave
    // the landing spot.
    if (dw::Transform* player = Player()) posPlayer = player->position();
    RaiseStageFlag();
    co_await dw::Wait(10.0);
    lookAtPlayer = false;
    RaiseStageFlag();
    co_await dw::Wait(2.0);
  }
}

// Halts the attack loop, then fires at the cannon chosen by `id`. The loop resumes from the first
// impact's callback, about 2.1 s after the start: 0.6 s of wind-up, 1 s of flight and 0.5 s of
// impact.
dw::Routine TurtleController::IEAttackCanon(int id) {
  StopAttackPlayer();
  if (animator) animator->SetBool(kAttackCanon, true);
  co_await dw::Wait(0.6);
  // These checks must precede the indexing below; with three cannons, ids 0 to 2 pass and 3 ends
  // the routine.
  if (!bulletTemplate || !posBulletSpawn || id < 0 || id >= static_cast<int>(listCanon.size())) co_return;
  ListCanon& target = listCanon[static_cast<size_t>(id)];
  dw::Ref<dw::SceneObject> bullet =
      dw::Instantiate(*bulletTemplate, posBulletSpawn->position(), posBulletSpawn->rotation());
  bullet->transform()->SetParent(nullptr);
  if (target.canonOld) {
    // Detached first, so the cannon no longer moves with its former parent while the projectile
    // flies to the position read next.
    target.canonOld->transform()->SetParent(nullptr);
    posCanon = target.canonOld->transform()->position();
  }
  // The callbacks hold references they can test rather than a bare `this`, since the boss or the
  // projectile may be gone when a tween completes.
  dw::Ref<TurtleController> self(this);
  dw::Tweens::Jump(bullet->transform(), posCanon, kJumpPower, 1, kFlight)
      .SetEase(dw::Ease::Linear)
      .OnComplete([self, bullet, id] {
        TurtleController* boss = self.Get();
        if (!boss || !bullet) return;
        const dw::Vec3 at = bullet->transform()->position();
        dw::Ref<dw::SceneObject> first = Effect(boss->vfx, at, dw::Quat(1, 0, 0, 0), 3.0f, true);
        dw::Ref<dw::SceneObject> second =
            Effect(boss->vfx1, at - dw::Vec3(0.0f, 1.5f, 0.0f), kEffectDown, 1.0f, false);
        Play(PreConsts::AUDIO_ExplosionRocket);
        // Looked up again by id, because a captured reference into the vector would dangle if the
        // vector reallocated during the flight.
        ListCanon& c = boss->listCanon[static_cast<size_t>(id)];
        if (c.canonOld) c.canonOld->SetActive(false);
        if (c.canonNew) c.canonNew->SetActive(true);
        for (auto& rb : c.rbCanon) {
          if (rb) rb->AddForce(dw::Vec3(10.0f), dw::ForceMode::Impulse);
        }
        // The projectile is already at posCanon, so this jump mainly times the 0.5 s until the
        // first effect ends and the attack loop restarts.
        dw::Tweens::Jump(bullet->transform(), boss->posCanon, kJumpPower, 1, kFirstImpactEnd)
            .SetEase(dw::Ease::Linear)
            .OnComplete([self, bullet, first] {
              // The restart is skipped when the boss has been deactivated in the meantime, the
              // same condition the trigger volumes check before they call AttackPlayer.
              if (TurtleController* b = self.Get(); b && b->gameObject()->activeInHierarchy())
                b->AttackPlayer();
              EndFirstImpact(bullet.Get(), first.Get());
            });
        dw::Tweens::Jump(bullet->transform(), boss->posCanon, kJumpPower, 1, kSecondImpactEnd)
            .SetEase(dw::Ease::Linear)
            .OnComplete([second] {
              if (second) dw::Destroy(second.Get());
            });
      });
}

void SetTurtle::OnEnable() { checkLookAt = false; }

// Puts the fight back to its starting state. checkAttackPlayer has to return to true because the
// lose paths clear it, and the loop would otherwise end on its first test. The cannons lose their
// item tag until SetActiveCanon gives it back.
void SetTurtle::OnDisable() {
  if (turtleController) {
    turtleController->lookAtPlayer = false;
    turtleController->checkAttackPlayer = true;
  }
  for (auto& c : canon) {
    if (c) c->SetTag(PreConsts::TAG_UNTAGGED);
  }
}

void SetTurtle::IdleTurtle() {
  if (animator) animator->SetBool(PreConsts::ANIM_RUN, true);
}

// Acts once per enable, guarded by checkLookAt. The loop opens with an 8 s wait, so the boss
// follows the player for that long before its first attack clears lookAtPlayer.
void SetTurtle::TTLookAtPlayer() {
  if (checkLookAt) return;
  checkLookAt = true;
  TurtleController* boss = turtleController;
  if (!boss) return;
  if (boss->gameObject()->activeInHierarchy()) boss->AttackPlayer();
  boss->lookAtPlayer = true;
}

void SetTurtle::SetBoxTongueFalse() {
  if (tongueTurtle) tongueTurtle->SetEnabled(false);
}

void SetTurtle::SetBoxTongueTrue() {
  if (tongueTurtle) tongueTurtle->SetEnabled(true);
}

void SetTurtle::SetActiveCanon() {
  for (auto& c : canon) {
    if (c) c->SetTag(PreConsts::TAG_ITEMS);
  }
}

// RaiseStageFlag only sets the attack flags; clearing them is left to these setters, and to the
// death sequence, so an attack can be raised afresh.
void SetTurtle::SetFalseAttackTongue() {
  if (animator) animator->SetBool(kAttackTongue, false);
}

void SetTurtle::SetFalseAttackNotTongue() {
  if (animator) animator->SetBool(kAttackNotTongue, false);
}

void SetTurtle::SetFalseAttackCanon() {
  if (animator) animator->SetBool(kAttackCanon, false);
}

void SetTurtle::SetLookPlayerTrue() {
  if (turtleController) turtleController->lookAtPlayer = true;
}

void SetTurtle::AudioStep1() { Play(PreConsts::AUDIO_BossStep1); }

void SetTurtle::AudioStep2() { Play(PreConsts::AUDIO_BossStep2); }

void SetTurtle::AudioTongue() { Play(PreConsts::AUDIO_ExplosionRocket); }

// Lobs a projectile at the position stored when the attack loop began its pass, with a landing
// mark shown there during the 1 s flight.
void SetTurtle::AttackTongue() {
  if (!bulletTemplate || !posBulletSpawn || !turtleController) return;
  const dw::Vec3 target = turtleController->posPlayer;
  dw::Ref<dw::SceneObject> bullet =
      dw::Instantiate(*bulletTemplate, posBulletSpawn->position(), posBulletSpawn->rotation());
  bullet->transform()->SetParent(nullptr);
  // Copied into locals so the landing callback needs nothing from this component, which may be
  // gone by then.
  dw::TemplateRef first = vfx;
  dw::TemplateRef second = vfx1;
  dw::Ref<dw::SceneObject> mark;
  if (landingMark) mark = dw::Instantiate(*landingMark, target, dw::Quat(1, 0, 0, 0));
  dw::Tweens::Jump(bullet->transform(), target, kJumpPower, 1, kFlight)
      .SetEase(dw::Ease::Linear)
      .OnComplete([bullet, target, first, second, mark] {
        // Removed before the projectile is checked, so the mark does not stay behind when the
        // projectile has vanished in flight.
        if (mark) dw::Destroy(mark.Get());
        if (!bullet) return;
        // The collider is switched on at landing and off again by EndFirstImpact, which leaves it
        // active from about 1.0 to 1.5 s after launch.
        if (auto* sphere = bullet->GetComponent<dw::SphereCollider>()) sphere->SetEnabled(true);
        const dw::Vec3 at = bullet->transform()->position();
        dw::Ref<dw::SceneObject> a = Effect(first, at, dw::Quat(1, 0, 0, 0), 10.0f, true);
        dw::Ref<dw::SceneObject> b = Effect(second, at, kEffectDown, 1.0f, false);
        Play(PreConsts::AUDIO_ExplosionRocket);
        dw::Tweens::Jump(bullet->transform(), target, kJumpPower, 1, kFirstImpactEnd)
            .SetEase(dw::Ease::Linear)
            .OnComplete([bullet, a] { EndFirstImpact(bullet.Get(), a.Get()); });
        dw::Tweens::Jump(bullet->transform(), target, kJumpPower, 1, kSecondImpactEnd)
            .SetEase(dw::Ease::Linear)
            .OnComplete([b] {
              if (b) dw::Destroy(b.Get());
            });
      });
}

void TongueTurtle::OnTriggerEnter(dw::Collider& other) {
  // checkLose latches on the first touch, so repeated contact with the tongue cannot start a
  // second lose sequence.
  if (!IsPlayer(other) || checkLose) return;
  checkLose = true;
  LoseGame();
}

void TongueTurtle::LoseGame() { StartRoutine(IeLoseGame()); }

dw::Routine TongueTurtle::IeLoseGame() {
  if (MapController::ins && MapController::ins->turtleController) {
    // Keeps the attack loop from beginning another pass during the 4 s before the lose screen.
    MapController::ins->turtleController->checkAttackPlayer = false;
  }
  TakeControls(true);
  co_await dw::Wait(4.0);
  Lose();
}

void BoxDiePlayerTurtle::OnTriggerEnter(dw::Collider& other) {
  if (IsPlayer(other)) DiePlayer();
}

void BoxDiePlayerTurtle::DiePlayer() { StartRoutine(IeDiePlayer()); }

// Plays the death by the boss's foot: the camera switches at once, the foot attack starts at 1 s
// and the lose screen comes at 2.5 s. The collider goes off first so that re-entry cannot start it
// twice.
dw::Routine BoxDiePlayerTurtle::IeDiePlayer() {
  if (auto* box = gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
  if (enemyTurtle) enemyTurtle->checkAttackPlayer = false;
  if (cam) cam->SetActive(true);
  if (AudioManager::ins) AudioManager::ins->StopOther(PreConsts::AUDIO_STEP);
  co_await dw::Wait(1.0);
  if (enemyTurtle && enemyTurtle->animator) {
    dw::Animator* anim = enemyTurtle->animator;
    // Both regular attack flags are dropped before the foot flag is raised, so the animator is not
    // left with competing attacks.
    anim->SetBool(kAttackNotTongue, false);
    anim->SetBool(kAttackTongue, false);
    anim->SetBool(kAttackFoot, true);
  }
  TakeControls(false);
  co_await dw::Wait(1.5);
  if (enemyTurtle) enemyTurtle->lookAtPlayer = false;
  Lose();
}

// One class serves both edges of the fight: with checkAttack set, entering starts the attack loop
// and the boss music; otherwise it stops both. The volume then hands over to boxCheck and
// deactivates itself.
void BoxAttackTurtle::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  if (checkAttack) {
    if (turtleController && turtleController->gameObject()->activeInHierarchy())
      turtleController->AttackPlayer();
  } else if (turtleController) {
    turtleController->StopAttackPlayer();
  }
  if (boxCheck) boxCheck->SetActive(true);
  gameObject()->SetActive(false);
  BossMusic(checkAttack);
}

void BoxSetActiveTurtle::OnTriggerEnter(dw::Collider& other) {
  if (IsPlayer(other)) Wake();
}

// Brings in the boss and arms its attack volume. The attack loop is not started here; the music
// starts straight away.
void BoxSetActiveTurtle::Wake() {
  if (turtle) turtle->SetActive(true);
  if (boxAttack) boxAttack->SetActive(true);
  gameObject()->SetActive(false);
  BossMusic(true);
}

void ColliderRocket::OnTriggerEnter(dw::Collider& other) {
  if (!other.gameObject()->CompareTag(PreConsts::TAG_DRONE)) return;
  if (checkText) {
    // The drone upgrade object appears only while the saved value is 0 or less; the subtitle and
    // voice do not depend on it.
    if (updateDrone && Prefs::SAVE_CAMUPDATEDRONE() <= 0) updateDrone->SetActive(true);
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->UpdateTextSpeech(kTrolleyHint);
    if (AudioManager::ins) AudioManager::ins->PlayOtherSoundSpeech(PreConsts::AUDIO_voiceCharacter2);
  }
  Play(PreConsts::AUDIO_PropImpact);
  Play(PreConsts::AUDIO_Trolley);
  if (splineFollower) splineFollower->Play();
  // With the collider off, the trolley is set rolling by the drone's first entry and not by later
  // ones.
  if (auto* box = gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game

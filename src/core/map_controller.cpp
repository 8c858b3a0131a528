/*
 * Drives one map's scripted behaviour through engine callbacks, revive resets and puzzle
 * completion. Activation may start the boss music, Start runs the opening sequence, and
 * deactivation destroys the objects in removeObj. GameController calls the reset matching its
 * chapter, and the reset reads vtSpawnAgain to decide what to restore. Puzzle completion checks
 * the items, marks the reward as granted and then tweens the door leaves.
 */
#include "core/map_controller.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "player/player_movement.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 2.0f;
constexpr float kSwingSeconds = 1.5f;
constexpr float kElevatorSeconds = 1.5f;
// A target in the space of the car's parent, not an offset from where the car stands.
constexpr dw::Vec3 kElevatorDown{0.0f, -0.005f, -0.01380548f};
constexpr dw::Color kSolvedGlow{0.0f, 1.0f, 0.0f, 1.0f};
constexpr const char* kSubtitleCube =
    "嗯.. 一个立方体, 有轮子和导轨. 所以它可以移动 ! 上面的那些... 我可以用无人机来推动它吗?";
constexpr const char* kSubtitleWho = "这是谁?";

/// The unit vector of a puzzle's door axis, or false for an axis that moves nothing.
bool AxisOf(Rotation rotations, dw::Vec3& axis) {
  switch (rotations) {
    case Rotation::MOVEX: axis = {1.0f, 0.0f, 0.0f}; return true;
    case Rotation::MOVEY: axis = {0.0f, 1.0f, 0.0f}; return true;
    case Rotation::MOVEZ: axis = {0.0f, 0.0f, 1.0f}; return true;
    // axis is left unset here, so callers must stop on false before using it.
    default: return false;
  }
}
}  // namespace

void MapController::Awake() { ins = this; }

void MapController::OnEnable() {
  // Also runs when PlayAgain reactivates a switched-off map, so the boss music starts again if the
  // boss is active.
  if (turtleController && turtleController->gameObject()->activeSelf()) {
    AudioManager::ins->sourceBackGroundIngame->mute = true;
    AudioManager::ins->PlayOther(PreConsts::AUDIO_BGMBossMap2);
  }
}

void MapController::Start() { StartRoutine(SetActiveMorvikMap2()); }

void MapController::OnDisable() {
  for (const auto& object : removeObj) dw::Destroy(object.Get());
}

dw::Routine MapController::SetActiveMorvikMap2() {
  // Maps without morvikOld have no opening sequence. Otherwise, counted from the start, speech
  // comes at 2 s, the knock and morvikOld at 9 s, the second line at 9.5 s and the last voice at
  // 11.5 s.
  if (!morvikOld) co_return;
  co_await dw::Wait(2.0);
  AudioManager::ins->PlayOtherSoundSpeech(PreConsts::AUDIO_voiceCharacter1);
  UIManager::ins->gamePlay->UpdateTextSpeech(kSubtitleCube);
  co_await dw::Wait(7.0);
  AudioManager::ins->PlayOther(PreConsts::AUDIO_KnockDoor);
  morvikOld->SetActive(true);
  co_await dw::Wait(0.5);
  UIManager::ins->gamePlay->UpdateTextSpeech(kSubtitleWho);
  AudioManager::ins->PlayOtherSoundSpeech(PreConsts::AUDIO_voiceCharacter5);
  co_await dw::Wait(2.0);
  AudioManager::ins->PlayOther(PreConsts::AUDIO_MorvikVoice);
}

void MapController::SetActiveTrueObjects() {
  for (const auto& object : setActiveTrueObj) object->SetActive(true);
}

void MapController::ResetMap1() {
  const int group = GameController::ins->vtSpawnAgain;
  // Other groups leave the objects as they are.
  if (group == 0 || group == 1) SetActiveTrueObjects();
}

void MapController::ResetMap2() {
  const int group = GameController::ins->vtSpawnAgain;
  if (group >= 0 && group <= 2) SetActiveTrueObjects();
}

void MapController::ResetMap3() {
  if (GameController::ins->vtSpawnAgain == 0)
    GameController::ins->playerMovement->setCamControl->tempCamTarget = dw::Vec2(0.0f, 90.0f);
}

void MapController::ChangeColorMap1(int sttMiniGame) {
  MiniGame& g = miniGames[static_cast<size_t>(sttMiniGame)];
  // One unsolved item ends the call before anything is changed.
  for (const auto& item : g.items)
    if (!item->checkMiniGame) return;
  for (const auto& item : g.items) {
    item->material->color = item->colorCompleted;
    item->material->SetColor("_EmissionColor", kSolvedGlow);
    item->gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  }
  // Stops the reminder countdown in GameController from offering this reward again.
  GameController::ins->showRewards = true;
  AudioManager::ins->PlayOther(PreConsts::AUDIO_OPENDOOR);
  MovePosition(sttMiniGame);
}

void MapController::MovePosition(int sttMi) {
  const MiniGame& g = miniGames[static_cast<size_t>(sttMi)];
  dw::Vec3 axis;
  if (!AxisOf(g.rotations, axis)) return;
  // The target is measured from the leaf's current position, so a second call moves it further.
  // With MOVEX and rotation 1.5, leaves at x 0 end at 1.5 and -1.5.
  if (dw::Transform* leaf = g.moveObj1)
    dw::Tweens::LocalMove(leaf, leaf->localPosition() + axis * g.rotation, kSlideSeconds);
  if (dw::Transform* leaf = g.moveObj2)
    dw::Tweens::LocalMove(leaf, leaf->localPosition() - axis * g.rotation, kSlideSeconds);
}

void MapController::MoveRotation(int sttMi) {
  const MiniGame& g = miniGames[static_cast<size_t>(sttMi)];
  dw::Vec3 axis;
  if (!AxisOf(g.rotations, axis)) return;
  // Unlike MovePosition, the current angles are not added: MOVEY with rotation 90 passes (0, 90,
  // 0) for one leaf and (0, -90, 0) for the other.
  if (dw::Transform* leaf = g.moveObj1) dw::Tweens::LocalRotate(leaf, axis * g.rotation, kSwingSeconds);
  if (dw::Transform* leaf = g.moveObj2) dw::Tweens::LocalRotate(leaf, axis * -g.rotation, kSwingSeconds);
}

void MapController::StopElevatorAnimations() {
  for (dw::TweenAnimation* animation : elevatorMap1->gameObject()->GetComponents<dw::TweenAnimation>())
    animation->SetEnabled(false);
}

void MapController::MoveElevatorMap1(bool checkClick) {
  // Requires elevatorMap1 to be set. The car's own animations are disabled before the new move
  // starts.
  if (checkClick) {
    StopElevatorAnimations();
    dw::Tweens::LocalMove(elevatorMap1, kElevatorDown, kElevatorSeconds).SetEase(dw::Ease::OutExpo);
  }
  // Tested independently of checkClick: past chapter 0 the zero-length move puts the car in place
  // at once.
  if (Prefs::LEVEL() != 0 && elevatorMap1) {
    StopElevatorAnimations();
    dw::Tweens::LocalMove(elevatorMap1, kElevatorDown, 0.0f);
  }
}

}  // namespace game

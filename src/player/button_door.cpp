/*
 * Carries out what follows the use of a button, card reader, scanner or drone lift. The use
 * handlers call their Items version first and then add their own work, either at once or by
 * starting a routine. Routines pace themselves with waits, while tweens move parts alongside them
 * and finish the job in completion callbacks. The scanner and the lift use the object's tag as a
 * lock: it is cleared at the start and a usable tag is written back when another use is allowed.
 * The game, UI and audio managers are looked up at each use, and a missing one skips its effect.
 */
#include "player/button_door.h"

#include "core/audio_manager.h"
#include "core/chapter_completion.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera_blender.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"
#include "player/set_cam_control.h"
#include "player/status_light.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

namespace game {

namespace {

// Durations are in seconds and distances in the moved part's local units. The scan's total length
// follows from the two leg times and the rest, so changing them also shifts when the verdict
// comes.
constexpr float kLongLeg = 2.0f;
constexpr float kShortLeg = 1.0f;
constexpr double kLegRest = 0.5;
constexpr double kLiftDelay = 1.0;
constexpr float kClosingBlend = 0.5f;
constexpr float kRewardPush = 0.1f;
constexpr float kRewardPushSeconds = 0.8f;
constexpr float kRewardDrop = 0.085f;
constexpr float kRewardDropSeconds = 0.3f;
constexpr float kJellyfishRise = 0.8f;
constexpr float kJellyfishRiseSeconds = 2.5f;
constexpr dw::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

const char* const kFirstScanText = "哇... 我把它清理干净了, 不是吗 ?";
const char* const kFirstScanVoice = "map1VoiceC8";
const char* const kPassText = "我做到了! 现在,我的奖励是什么 ?";
const char* const kPassVoice = "map1VoiceC9";
const char* const kFailText = "绝不 ! 它可以放在哪里?";
const char* const kFailVoice = "map1VoiceC10";

void Play(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOther(sound);
}

/// Subtitle `text` with voice `voice`.
void Say(const char* text, const char* voice) {
  // Subtitle and voice are independent: without a HUD the voice still plays, and without audio the
  // text still shows.
  UIManager* ui = UIManager::ins.Get();
  if (GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr) hud->UpdateTextSpeech(text);
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOtherSoundSpeech(voice);
}

void SetActive(const dw::Ref<dw::SceneObject>& ref, bool active) {
  if (dw::SceneObject* o = ref.Get()) o->SetActive(active);
}

/// Shows only element `index` of `objects`.
void ShowOnly(const std::vector<dw::Ref<dw::SceneObject>>& objects, size_t index) {
  // Everything is hidden before one element is shown, so an index past the end leaves all of them
  // hidden.
  for (const auto& ref : objects) SetActive(ref, false);
  if (index < objects.size()) SetActive(objects[index], true);
}

/// The keys held of `id`, 0 when there is no such counter.
int Keys(int id) {
  GameController* game = GameController::ins.Get();
  // A negative or too large id counts as holding no key, so the scanner and both card readers
  // refuse it instead of reading outside the list.
  if (!game || id < 0 || static_cast<size_t>(id) >= game->numberKeys.size()) return 0;
  return game->numberKeys[static_cast<size_t>(id)].number;
}

/// Crayons still missing from the objective of `kind`, 0 when there is no such counter.
int Missing(TypeItem kind) {
  GameController* game = GameController::ins.Get();
  const auto index = static_cast<size_t>(kind);
  // The 0 returned here is the same value a finished objective gives, so the scan treats an item
  // kind without a counter as complete.
  if (!game || index >= game->theNumberOfItems.size()) return 0;
  return game->theNumberOfItems[index].quantityToReach;
}

void SetBlend(float seconds) {
  GameController* game = GameController::ins.Get();
  if (dw::CameraBlender* blender = game ? game->cameraBlender.Get() : nullptr)
    blender->defaultBlendTime = seconds;
}

SetCamControl* Look() {
  GameController* game = GameController::ins.Get();
  // Any missing link from the controller to the player to the camera control gives null, which the
  // callers check.
  PlayerMovement* player = game ? game->playerMovement.Get() : nullptr;
  return player ? player->setCamControl.Get() : nullptr;
}

}  // namespace

void ButtonDoor::Start() {
  dw::MeshRenderer* renderer = gameObject()->GetComponent<dw::MeshRenderer>();
  if (!renderer) return;
  const std::vector<dw::MaterialPtr>& materials = renderer->materials();
  if (doorKey && !materials.empty()) {
    materialButtonDoorKey = materials[0];
    // The id is a scene value and may not fit the colour list. Out of range, the material keeps
    // its own colour and the mismatch is logged.
    if (id >= 0 && static_cast<size_t>(id) < colorButtonDoorKey.size()) {
      const dw::Color tint = colorButtonDoorKey[static_cast<size_t>(id)];
      materialButtonDoorKey->SetColor("color", tint);
      materialButtonDoorKey->SetColor("_EmissionColor", tint);
    } else {
      dw::Log("ButtonDoor {}: no key colour for id {}, colorButtonDoorKey has {}", name(), id,
              colorButtonDoorKey.size());
    }
  }
  // The size check comes first because index 1 exists only on a renderer with two or more
  // materials.
  if (buttonMap2 && materials.size() >= 2) material = materials[1];
}

void ButtonDoor::ActiveCheckQuantityPencils() {
  Items::ActiveCheckQuantityPencils();
  StartRoutine(IEActiveCheckQuantityPencils());
}

dw::Routine ButtonDoor::IEActiveCheckQuantityPencils() {
  // The key count is only read here, not reduced, so a scan that fails can be repeated with the
  // same key.
  if (Keys(id) <= 0) {
    Play(PreConsts::AUDIO_NOTOPENDOORKEY);
    co_return;
  }
  // The flag is also a serialized field, so the line is skipped when the flag is already set in
  // the data.
  if (!checkScanner) {
    Say(kFirstScanText, kFirstScanVoice);
    checkScanner = true;
  }
  ShowOnly(lampCheckText, 0);
  Play(PreConsts::AUDIO_OPENDOORKEY);
  // Stays cleared while the lamp runs. Only the failing branch below restores the tag, so a
  // scanner that has passed remains untagged.
  gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  TurnStatusLight(*this, StatusLight::Green);
  dw::SceneObject* lamp = lampCheckPencils.Get();
  // The lamp is placed directly on waypoint 0, which is why the loop starts at 1.
  if (lamp && !posMoveLamp.empty() && posMoveLamp[0]) {
    lamp->SetActive(true);
    lamp->transform()->SetLocalPosition(posMoveLamp[0]->localPosition());
  }
  // Leg k runs from waypoint k-1 to k. With five waypoints the legs take 2, 1, 2 and 1 s, each
  // followed by a 0.5 s rest, so the verdict comes after 8 s. A missing lamp or waypoint skips the
  // movement but keeps the sound and the wait.
  for (size_t k = 1; k < posMoveLamp.size(); ++k) {
    const bool odd = k % 2 == 1;
    const float leg = odd ? kLongLeg : kShortLeg;
    Play(odd ? PreConsts::AUDIO_ScannerLong : PreConsts::AUDIO_ScannerShort);
    if (lamp && posMoveLamp[k])
      dw::Tweens::LocalMove(lamp->transform(), posMoveLamp[k]->localPosition(), leg)
          .SetEase(dw::Ease::Linear)
          .SetOwner(this);
    // Waiting for the leg plus the rest lets one move end before the next begins on the same
    // transform.
    co_await dw::Wait(static_cast<double>(leg) + kLegRest);
  }
  if (lamp) lamp->SetActive(false);
  // Read after the lamp has finished, so the verdict uses the count at that moment and not the one
  // at the time of use.
  if (Missing(typeItem) <= 0) {
    Say(kPassText, kPassVoice);
    Play(PreConsts::AUDIO_CorrectCheckLamp);
    ShowOnly(lampCheckText, 2);
    dw::Transform* part = animMove.empty() ? nullptr : animMove[0].Get();
    if (!part) {
      dw::Log("ButtonDoor {}: the scanner has no reward part in animMove", name());
      co_return;
    }
    // The reward moves 0.1 along local z, and only on completion sinks 0.085 along y, so it clears
    // the holder before dropping. The second target is computed inside the callback, from where
    // the part is then.
    dw::Tweens::LocalMoveZ(part, part->localPosition().z + kRewardPush, kRewardPushSeconds)
        .SetEase(dw::Ease::InQuad)
        .SetOwner(this)
        .OnComplete([this, part] {
          dw::Tweens::LocalMoveY(part, part->localPosition().y - kRewardDrop, kRewardDropSeconds)
              .SetEase(dw::Ease::Linear)
              .SetOwner(this)
              .OnComplete([part] {
                Play(PreConsts::AUDIO_DropItem);
                // Leaving kinematic mode hands the part to physics, which must wait until the
                // tweens no longer move it.
                if (auto* body = part->gameObject()->GetComponent<dw::Rigidbody>())
                  body->SetIsKinematic(false);
              });
        });
  } else {
    Say(kFailText, kFailVoice);
    Play(PreConsts::AUDIO_WrongCheckLamp);
    ShowOnly(lampCheckText, 1);
    TurnStatusLight(*this, StatusLight::Red);
    // Restoring the tag re-arms the scanner, so the player can add the missing crayons and scan
    // again.
    gameObject()->SetTag(PreConsts::TAG_ITEMS);
  }
}

void ButtonDoor::MoveEvelatorChangeAreaMap1() {
  Items::MoveEvelatorChangeAreaMap1();
  StartRoutine(IEMoveEvelatorChangeAreaMap1());
}

dw::Routine ButtonDoor::IEMoveEvelatorChangeAreaMap1() {
  // Cleared before the delay, so the lock covers the 1 s wait as well as the ride; the arrival
  // callback sets the drone tag again.
  gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  TurnStatusLight(*this, StatusLight::Green);
  co_await dw::Wait(kLiftDelay);
  dw::Transform* cabin = animMove.empty() ? nullptr : animMove[0].Get();
  if (!cabin || posMoveEvelator.empty()) {
    dw::Log("ButtonDoor {}: the drone lift needs a cabin in animMove and stops in posMoveEvelator", name());
    co_return;
  }
  // numberMove is a serialized field, so a value that does not fit the list restarts the round at
  // stop 0.
  if (numberMove < 0 || static_cast<size_t>(numberMove) >= posMoveEvelator.size()) numberMove = 0;
  dw::Transform* stop = posMoveEvelator[static_cast<size_t>(numberMove)].Get();
  GameController* game = GameController::ins.Get();
  // As a child of the cabin the drone is carried along by the tween; the callback detaches it on
  // arrival.
  if (DroneMovement* drone = game ? game->droneMovement.Get() : nullptr) drone->transform()->SetParent(cabin);
  // An empty stop makes the cabin tween to where it already is, so the callback still runs and the
  // lift is released after timeMove.
  const dw::Vec3 target = stop ? stop->localPosition() : cabin->localPosition();
  dw::Tweens::LocalMove(cabin, target, timeMove).SetOwner(this).OnComplete([this] {
    GameController* g = GameController::ins.Get();
    if (DroneMovement* drone = g ? g->droneMovement.Get() : nullptr) drone->transform()->SetParent(nullptr);
    gameObject()->SetTag(PreConsts::TAG_ITEMSDRONE);
    TurnStatusLight(*this, StatusLight::Red);
    // Advances only on arrival and wraps: three stops give 0, 1, 2, 0. The list was checked to be
    // non-empty before the tween began, so the modulus is not zero.
    numberMove = (numberMove + 1) % static_cast<int>(posMoveEvelator.size());
  });
}

void ButtonDoor::SetActiveButton() {
  Items::SetActiveButton();
  gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  for (const auto& ref : setActiveConditionTrue) SetActive(ref, true);
  if (dw::SceneObject* other = setAciveObj.Get()) {
    // The other object receives the drone's tag even if it has no Items component; the light and
    // colour changes need one.
    other->SetTag(PreConsts::TAG_ITEMSDRONE);
    if (Items* item = other->GetComponent<Items>()) {
      TurnStatusLight(*item, StatusLight::Red);
      if (dw::MeshRenderer* light = item->changeColorElevator.Get()) {
        const std::vector<dw::MaterialPtr>& materials = light->materials();
        // The colour goes to the second material, so a renderer with a single material is left as
        // it is.
        if (materials.size() >= 2 && materials[1]) materials[1]->SetColor("color", kRed);
      }
    }
  }
  TurnStatusLight(*this, StatusLight::Green);
}

void ButtonDoor::MoveObj() {
  Items::MoveObj();
  if (checkSpawnPlayer)
    if (GameController* game = GameController::ins.Get()) game->vtSpawnAgain = 1;
  if (ButtonDoor* other = changColorObj.Get()) TurnStatusLight(*other, StatusLight::Green, this);
  for (const auto& ref : changeColorObjs)
    if (ButtonDoor* other = ref.Get()) TurnStatusLight(*other, StatusLight::Red, this);
  // Here canPickUp set to true is the locked state and false the usable one, the reverse of what
  // the name suggests.
  if (ButtonDoor* locked = canPickButton1.Get()) locked->canPickUp = true;
  for (const auto& ref : canPickButton2)
    if (ButtonDoor* freed = ref.Get()) freed->canPickUp = false;
}

void ButtonDoor::KeyCardEndGameMap1() {
  Items::KeyCardEndGameMap1();
  StartRoutine(IEKeyCardEndGameMap1());
}

// Timeline from use: eyes open at 1 s, talk at 2 s, second shot and end screen at 13 s, chapter
// end at 18 s. The waits add up, so changing one moves every later step.
dw::Routine ButtonDoor::IEKeyCardEndGameMap1() {
  if (Keys(id) <= 0) {
    Play(PreConsts::AUDIO_NOTOPENDOORKEY);
    co_return;
  }
  Play(PreConsts::AUDIO_OPENDOORKEY);
  TurnStatusLight(*this, StatusLight::Green);
  ShowCamEnd(0, true);
  TakeControl();
  co_await dw::Wait(1.0);
  if (dw::SceneObject* jellyfish = setAciveObj.Get())
    if (dw::Animator* animator = jellyfish->GetComponent<dw::Animator>())
      animator->SetBool(PreConsts::ANIM_OPENEYES, true);
  Play(PreConsts::AUDIO_JellyfishOpenEyes);
  co_await dw::Wait(1.0);
  Play(PreConsts::AUDIO_JellyfishTalk);
  co_await dw::Wait(11.0);
  // ShowCamEnd switches one camera object at a time, so the first shot has to be hidden
  // explicitly.
  ShowCamEnd(0, false);
  ShowCamEnd(1, true);
  UIManager* ui = UIManager::ins.Get();
  if (GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr) SetActive(hud->uIEndGame, true);
  co_await dw::Wait(5.0);
  EndChapter();
}

void ButtonDoor::KeyCardEndGameMap2() {
  Items::KeyCardEndGameMap2();
  StartRoutine(IEKeyCardEndGameMap2());
}

dw::Routine ButtonDoor::IEKeyCardEndGameMap2() {
  if (Keys(id) <= 0) {
    Play(PreConsts::AUDIO_NOTOPENDOORKEY);
    co_return;
  }
  Play(PreConsts::AUDIO_JellyfishTalk2);
  Play(PreConsts::AUDIO_OPENDOORKEY);
  TurnStatusLight(*this, StatusLight::Green);
  if (dw::Transform* part = animMove.empty() ? nullptr : animMove[0].Get()) {
    // Runs beside the routine, which does not wait for it. The rise ends timeMove + 2.5 s after
    // use, so a timeMove above 12.5 s would still be moving when the end screen appears at 15 s.
    dw::Tweens::LocalMoveX(part, part->localPosition().x + distanceMove, timeMove)
        .SetOwner(this)
        .OnComplete([this] {
          // Looked up again in each callback because the object may have gone since the tween
          // started.
          dw::SceneObject* jellyfish = setAciveObj.Get();
          if (!jellyfish) return;
          jellyfish->SetActive(true);
          dw::Transform* t = jellyfish->transform();
          dw::Tweens::LocalMoveY(t, t->localPosition().y + kJellyfishRise, kJellyfishRiseSeconds)
              .SetEase(dw::Ease::OutCubic)
              .SetOwner(this)
              .OnComplete([this] {
                dw::SceneObject* j = setAciveObj.Get();
                // The animator is enabled only after the rise, so its animation does not start
                // while the tween is moving the body.
                if (dw::Animator* animator = j ? j->GetComponent<dw::Animator>() : nullptr)
                  animator->SetEnabled(true);
              });
        });
  }
  ShowCamEnd(0, true);
  TakeControl();
  co_await dw::Wait(15.0);
  UIManager* ui = UIManager::ins.Get();
  if (GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr) SetActive(hud->uIEndGame, true);
  co_await dw::Wait(5.0);
  EndChapter();
}

// These five add nothing to the Items behaviour.
void ButtonDoor::MoveDoor() { Items::MoveDoor(); }
void ButtonDoor::RotationObj() { Items::RotationObj(); }
void ButtonDoor::FlickerButton() { Items::FlickerButton(); }
void ButtonDoor::SpeechItemMap() { Items::SpeechItemMap(); }
void ButtonDoor::CheckAnalyticsMoveAnim() { Items::CheckAnalyticsMoveAnim(); }

void ButtonDoor::ShowCamEnd(size_t index, bool show) {
  // A scene with fewer cameras than shots skips the missing ones.
  if (index < camEnd.size()) SetActive(camEnd[index], show);
}

// Must be paired with EndChapter, which undoes both the camera target change and the blend time.
void ButtonDoor::TakeControl() {
  SetBlend(kClosingBlend);
  if (SetCamControl* look = Look()) look->SetCamTargetFalse();
}

void ButtonDoor::EndChapter() {
  // Control and blend time are restored before the chapter is completed, so the closing scene's
  // camera settings are no longer in force when completion runs.
  if (SetCamControl* look = Look()) look->SetCamTargetTrue();
  SetBlend(0.0f);
  CompleteChapter();
}

}  // namespace game

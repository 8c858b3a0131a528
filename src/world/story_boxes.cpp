/*
 * Runs one-shot and repeatable story events from trigger volumes. Each handler first checks the
 * tag of what entered, then acts at once or starts a coroutine for the timed part. Several disable
 * just their collider rather than the object, which leaves the object active for its coroutine.
 * Sounds go through the audio manager and are skipped when there is none.
 */
#include "world/story_boxes.h"

#include "core/audio_manager.h"
#include "core/pre_consts.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "world/speech.h"

namespace game {

namespace {

/// Seconds between two light groups.
constexpr float kLightStep = 1.5f;
/// Seconds of each on or off phase of the lamp flicker.
constexpr float kFlickerStep = 0.2f;
/// Impulse per unit of the drone's forward axis given to each glass fragment.
constexpr float kGlassImpulse = 100.0f;
/// Seconds the fragments stay after the break.
constexpr float kGlassLinger = 3.0f;
/// Seconds before the chair moves, and the seconds its move takes.
constexpr float kChairDelay = 4.0f;
constexpr float kChairMove = 4.0f;

bool Tagged(const dw::Collider& other, const char* tag) { return other.gameObject()->CompareTag(tag); }

void DisableOwnBox(dw::Component& c) {
  if (auto* box = c.gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
}

void Play(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOther(sound);
}

void ActivateAll(const std::vector<dw::Ref<dw::SceneObject>>& objects) {
  for (const auto& obj : objects) {
    if (obj) obj->SetActive(true);
  }
}

}  // namespace

void BoxActiveLight::SetActiveLightMap1() { StartRoutine(LightSequence()); }

void BoxActiveLight::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_PLAYER)) return;
  DisableOwnBox(*this);
  // The hint table holds the same subtitle with an empty voice; here the text is passed directly,
  // together with a clip.
  ShowHint("天哪...这不是活物,是吗?", {}, "map1VoiceC14");
  SetActiveLightMap1();
}

// The groups light at 0, 1.5 and 3 s, each with its own switch sound; null entries are skipped.
dw::Routine BoxActiveLight::LightSequence() {
  Play("LightOn");
  ActivateAll(light1);
  co_await dw::Wait(kLightStep);
  Play("LightOn");
  ActivateAll(light2);
  co_await dw::Wait(kLightStep);
  Play("LightOn");
  ActivateAll(light3);
}

void BoxCheckSoundPesko::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_DRONE)) return;
  Play("HelloPesko");
  StartRoutine(Flicker());
}

// After the opening 0.2 s, the lamp comes on at 0.2, 0.6 and 1.0 s for 0.2 s each, then at 1.4 s
// for good. The last switch-on sits outside the loop because each pass ends with the lamp off.
dw::Routine BoxCheckSoundPesko::Flicker() {
  DisableOwnBox(*this);
  co_await dw::Wait(kFlickerStep);
  for (int i = 0; i < 3; ++i) {
    Play("LightOn");
    if (lamp) lamp->SetActive(true);
    co_await dw::Wait(kFlickerStep);
    if (lamp) lamp->SetActive(false);
    co_await dw::Wait(kFlickerStep);
  }
  Play("LightOn");
  if (lamp) lamp->SetActive(true);
}

void BoxCheckSetActiveQuillop::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_PLAYER)) return;
  gameObject()->SetActive(false);
  if (animator) animator->SetEnabled(true);
}

void SetQuillop::HideObj() {
  if (parentObj) parentObj->SetActive(false);
}

void BoxCloseDoor::MoveDoor() { Items::MoveDoor(); }

void BoxCloseDoor::MoveObj() { Items::MoveObj(); }

void BoxCloseDoor::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_PLAYER)) return;
  Play("CollectItem");
  MoveDoor();
  MoveObj();
  DisableOwnBox(*this);
}

void BoxColliderglass::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_DRONE)) return;
  // The push follows the drone's heading at the moment of contact, so the fragments fly onward in
  // the direction it faces.
  const dw::Vec3 facing = other.transform()->forward();
  Play("BreakGlass");
  if (glassFake) glassFake->SetActive(false);
  // The fragment pane replaces the intact one before the impulses are applied, so the push lands
  // on fragments already in the scene.
  if (glassReal) glassReal->SetActive(true);
  for (const auto& body : fragmentsGlass) {
    if (body) body->AddForce(facing * kGlassImpulse, dw::ForceMode::Impulse);
  }
  DisableOwnBox(*this);
  StartRoutine(VanishLater());
}

// The volume itself is deactivated last, once the wait is over and the fragments are hidden.
dw::Routine BoxColliderglass::VanishLater() {
  co_await dw::Wait(kGlassLinger);
  if (glassReal) glassReal->SetActive(false);
  gameObject()->SetActive(false);
}

void BoxMoveChair::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_CHAIR)) return;
  dw::LogLine("he");
  StartRoutine(MoveLater());
}

dw::Routine BoxMoveChair::MoveLater() {
  co_await dw::Wait(kChairDelay);
  // The chair is checked after the wait, since it may have gone in those 4 s. Linear easing keeps
  // its speed even, and the slide ends 8 s after the entry.
  if (chair) dw::Tweens::LocalPath(chair.Get(), posMoveChair, kChairMove).SetEase(dw::Ease::Linear);
}

}  // namespace game

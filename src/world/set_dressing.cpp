/*
 * Drives decorative props without any outside input. The road, lamp and television each start a
 * coroutine on enable, and its loop tests the object's active state once per pass, then changes a
 * renderer, light or sprite between timed waits. The LED is set once at start, and the scrolling
 * texture is recomputed every frame.
 */
#include "world/set_dressing.h"

#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace game {

namespace {

constexpr float kRoadMin = 0.3f;
constexpr float kRoadMax = 0.4f;
constexpr float kLampFirst = 0.3f;
constexpr float kLampSecond = 0.7f;
constexpr float kStickerLit = 0.12f;

}  // namespace

void RoadNN::OnEnable() { StartRoutine(Flicker()); }

void RoadNN::NhapNhayMesh() { StartRoutine(Flicker()); }

dw::Routine RoadNN::Flicker() {
  while (gameObject()->activeInHierarchy()) {
    // One draw serves both waits, so a draw of 0.35 keeps the road 0.35 s hidden and then 0.35 s
    // shown.
    const float r = dw::Random::Range(kRoadMin, kRoadMax);
    co_await dw::Wait(r);
    if (meshRenderer) meshRenderer->SetEnabled(true);
    co_await dw::Wait(r);
    if (meshRenderer) meshRenderer->SetEnabled(false);
  }
}

void ChangeLampMove::OnEnable() { StartRoutine(Blink()); }

void ChangeLampMove::ChangeLamp() { StartRoutine(Blink()); }

void ChangeLampMove::Show(size_t entry) {
  if (entry >= color.size()) return;
  if (meshRenderer) {
    if (dw::Material* m = meshRenderer->material()) m->color = color[entry];
  }
  if (lightLamp) lightLamp->color = color[entry];
}

dw::Routine ChangeLampMove::Blink() {
  while (gameObject()->activeInHierarchy()) {
    // Colour 0 holds for 0.7 s and colour 1 for the 0.3 s that opens the next pass, a cycle of 1
    // s.
    co_await dw::Wait(kLampFirst);
    Show(0);
    co_await dw::Wait(kLampSecond);
    Show(1);
  }
}

void TiviFlickers::OnEnable() { StartRoutine(Flicker()); }

dw::Routine TiviFlickers::Flicker() {
  // An empty list would let the outer loop spin without reaching a wait, which would freeze the
  // game.
  if (stickerTivi.empty()) co_return;
  while (gameObject()->activeInHierarchy()) {
    for (const dw::Ref<dw::SpriteRenderer>& sticker : stickerTivi) {
      if (sticker) sticker->color = dw::Color(1.0f, 1.0f, 1.0f, 1.0f);
      // An empty slot still takes its 0.12 s, so five entries make a 0.6 s pass whether or not all
      // are set.
      co_await dw::Wait(kStickerLit);
      if (sticker) sticker->color = dw::Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
  }
}

void LEDNode::Start() {
  light_ = gameObject()->GetComponent<dw::Light>();
  renderer_ = gameObject()->GetComponent<dw::MeshRenderer>();
  if (renderer_) {
    if (dw::Material* m = renderer_->material()) m->emissionColor = dw::Color::White();
  }
}

void ScrollTexture::Start() {
  if (!meshRenderer) meshRenderer = gameObject()->GetComponent<dw::MeshRenderer>();
}

void ScrollTexture::Update() {
  if (!meshRenderer) return;
  dw::Material* m = meshRenderer->material();
  if (!m) return;
  const float t = static_cast<float>(dw::Time::realtimeSinceStartup);
  m->mainTextureOffset = dw::Vec2(t * scrollSpeedX, t * scrollSpeedY);
}

}  // namespace game

// Registration of the render components in the RenderWorld lists, and their small behaviours.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/camera_system.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen_filter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"

namespace dw {

RenderWorld& RenderWorld::Get() {
  // Built on the first call, so it exists before the first component registers.
  static RenderWorld world;
  return world;
}

// Writes the OnEnable and OnDisable pair for a type that only joins and leaves one list. The type
// needs a slot member: Add receives it, and Remove finds the entry by it.
#define DW_RENDER_LIST(Type, list)                                           \
  void Type::OnEnable() { RenderWorld::Get().list.Add(this, slot); }         \
  void Type::OnDisable() { RenderWorld::Get().list.Remove(slot); }

DW_RENDER_LIST(Light, lights)
DW_RENDER_LIST(Camera, cameras)
DW_RENDER_LIST(SpriteRenderer, sprites)
DW_RENDER_LIST(TextMesh, texts)
#undef DW_RENDER_LIST

// MeshRenderer

void MeshRenderer::OnEnable() { RenderWorld::Get().meshRenderers.Add(this, slot); }
void MeshRenderer::OnDisable() { RenderWorld::Get().meshRenderers.Remove(slot); }

// The first call swaps the shared materials for copies, so that edits through them change this
// renderer only; later calls return the same copies. Empty entries stay empty, which keeps the
// positions of the others.
const std::vector<MaterialPtr>& MeshRenderer::materials() {
  if (!instanced_) {
    instanced_ = true;
    for (MaterialPtr& m : sharedMaterials_)
      if (m) {
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (Instance)";
        m = std::move(copy);
      }
  }
  return sharedMaterials_;
}

// Goes through materials(), so even reading the first material makes the copies. Null when the
// list or its first entry is empty.
Material* MeshRenderer::material() {
  const auto& list = materials();
  return list.empty() ? nullptr : list[0].get();
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
  sharedMaterials_ = std::move(m);
  // The new list counts as shared again, so the next materials() call copies it.
  instanced_ = false;
}

MeshFilter* MeshRenderer::filter() {
  // Only a found filter is remembered; while there is none, each call looks again.
  if (!filter_) filter_ = gameObject()->GetComponent<MeshFilter>();
  return filter_;
}

// Camera

Camera* Camera::main() {
  for (Camera* c : RenderWorld::Get().cameras.items())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

Mat4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  Vec3 p = t->position();
  Quat q = t->rotation();
  Vec3 r = q * kRight, u = q * kUp, f = q * kForward;
  // Our world is left-handed with +Z forward; OpenGL's eye space is right-handed looking down
  // -Z. The rows right, up, -forward make that change of hand in this one place.
  Mat4 v(1.0f);
  // glm indexes [column][row], so each of these lines fills one row. The last column moves the
  // camera to the origin: from (0, 0, -10) looking along +Z, the world origin lands at eye z =
  // -10, in front of the camera.
  v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z; v[3][0] = -glm::dot(r, p);
  v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z; v[3][1] = -glm::dot(u, p);
  v[0][2] = -f.x; v[1][2] = -f.y; v[2][2] = -f.z; v[3][2] = glm::dot(f, p);
  return v;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  float nearPlane = std::max(nearClipPlane, 1e-4f);
  float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  float fov = Clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(fov * kDeg2Rad, std::max(aspect, 1e-4f), nearPlane, farPlane);
}

// RenderSettings

const RenderSettings& RenderSettings::Current() {
  static const RenderSettings defaults;
  const RenderSettings* best = nullptr;
  for (const RenderSettings* s : RenderWorld::Get().settings.items())
    if (!best || s->activation > best->activation) best = s;
  return best ? *best : defaults;
}

void RenderSettings::OnEnable() {
  // The counter is shared with screen filters and virtual cameras and grows at each enable, so a
  // higher number means enabled later. Enabling a component again makes it the latest.
  activation = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().settings.Add(this, slot);
}
void RenderSettings::OnDisable() { RenderWorld::Get().settings.Remove(slot); }

// ScreenFilter

void ScreenFilter::OnEnable() {
  activation = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().screenFilters.Add(this, slot);
}
void ScreenFilter::OnDisable() { RenderWorld::Get().screenFilters.Remove(slot); }

// VirtualCamera

void VirtualCamera::OnEnable() {
  activation_ = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().virtualCameras.Add(this, slot);
}
void VirtualCamera::OnDisable() { RenderWorld::Get().virtualCameras.Remove(slot); }

// CameraBlender

VirtualCamera* CameraBlender::ChooseLive() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* vc : RenderWorld::Get().virtualCameras.items()) {
    // Equal priorities go to the latest enabled: with priority 10 twice and activations 3 and 7,
    // the second wins.
    if (!best || vc->priority > best->priority ||
        (vc->priority == best->priority && vc->activation() > best->activation()))
      best = vc;
  }
  return best;
}

float CameraBlender::blendProgress() const {
  if (!blending_ || duration_ <= 0.0f) return 1.0f;
  return Clamp01(elapsed_ / duration_);
}

void CameraBlender::Awake() { system_ = gameObject()->engine()->GetSystem<CameraSystem>(); }

void CameraBlender::OnEnable() { RenderWorld::Get().blenders.Add(this, slot); }

void CameraBlender::OnDisable() { RenderWorld::Get().blenders.Remove(slot); }

void CameraBlender::LateUpdate() {
  // Asks again in case the system was added after Awake. Once it is found, LateFrame runs Step
  // instead, which keeps the blend from advancing twice in a frame.
  if (!system_) system_ = gameObject()->engine()->GetSystem<CameraSystem>();
  if (!system_) Step(Time::deltaTime);
}

float CameraBlender::TargetFov(const VirtualCamera& vc) const {
  if (vc.fieldOfView > 0.0f) return vc.fieldOfView;
  const Camera* cam = gameObject()->GetComponent<Camera>();
  return cam ? cam->fieldOfView : fromFov_;
}

void CameraBlender::ApplyPose(Vec3 position, Quat rotation, float fov) {
  transform()->SetPositionAndRotation(position, rotation);
  if (Camera* cam = gameObject()->GetComponent<Camera>()) cam->fieldOfView = fov;
}

void CameraBlender::Step(float deltaTime) {
  VirtualCamera* best = ChooseLive();
  VirtualCamera* current = live_.Get();
  bool justSwitched = false;
  if (best != current) {
    if (!best) {
      // Nothing is live: the view stays where it was.
      live_ = nullptr;
      blending_ = false;
      hadLive_ = false;
      return;
    }
    const Camera* cam = gameObject()->GetComponent<Camera>();
    if (!hadLive_ || defaultBlendTime <= 0.0f) {
      blending_ = false;
    } else {
      // Blend from wherever the view is now, even from the middle of another blend.
      fromPosition_ = transform()->position();
      fromRotation_ = transform()->rotation();
      fromFov_ = cam ? cam->fieldOfView : 60.0f;
      elapsed_ = 0.0f;
      duration_ = defaultBlendTime;
      blending_ = true;
      justSwitched = true;
    }
    live_ = best;
    hadLive_ = true;
  }
  if (!best) return;
  const Transform* target = best->transform();
  if (!blending_) {
    ApplyPose(target->position(), target->rotation(), TargetFov(*best));
    return;
  }
  if (!justSwitched) elapsed_ += deltaTime;
  float t = Clamp01(elapsed_ / duration_);
  // Smoothstep, slow at both ends: a quarter of the time covers 0.25² × 2.5 = 0.156 of the way,
  // half the time covers half.
  float s = t * t * (3.0f - 2.0f * t);
  ApplyPose(Lerp(fromPosition_, target->position(), s), glm::slerp(fromRotation_, target->rotation(), s),
            LerpUnclamped(fromFov_, TargetFov(*best), s));
  if (t >= 1.0f) blending_ = false;
}

void CameraSystem::LateFrame() {
  for (CameraBlender* b : RenderWorld::Get().blenders.items()) b->Step(Time::deltaTime);
}

// ParticleSystem

void ParticleSystem::Awake() {
  // Mixes the object's index into the seed, so systems with different indexes do not spray in
  // step.
  state_.rng ^= static_cast<uint32_t>(id().index) * 2654435761u;
  state_.particles.reserve(static_cast<size_t>(Clamp(maxParticles, 0, 100000)));
}

void ParticleSystem::OnEnable() {
  RenderWorld::Get().particleSystems.Add(this, slot);
  if (playOnAwake && !state_.playing) Play();
}

void ParticleSystem::OnDisable() { RenderWorld::Get().particleSystems.Remove(slot); }

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

float ParticleSystem::NextRandom() {
  // A xorshift step. Keeping 24 bits and dividing by 2^24 fits a float exactly, so the result is
  // at least 0 and always below 1.
  uint32_t& x = state_.rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return (x & 0xffffff) / 16777216.0f;
}

void ParticleSystem::Play() {
  if (state_.playing) return;
  state_.playing = true;
  state_.cycleTime = 0.0f;
  state_.emitDebt = 0.0f;
  // FireBursts leaves out the start of its range, so bursts at time 0 have to be fired here.
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0.0f) Emit(b.count);
}

void ParticleSystem::Stop() { state_.playing = false; }

void ParticleSystem::Clear() { state_.particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(state_.particles.size()) >= maxParticles) return;
  float angle = 2.0f * 3.14159265f * NextRandom();
  float spread = shapeAngle * kDeg2Rad * std::sqrt(NextRandom());
  // The square roots favour the rim to spread particles evenly over the disc: a random 0.25 gives
  // half the radius, and the inner half holds a quarter of the area. One angle serves position and
  // direction, so the particles fan outwards.
  float radius = shapeRadius * std::sqrt(NextRandom());
  Vec3 dirLocal{std::sin(spread) * std::cos(angle), std::sin(spread) * std::sin(angle), std::cos(spread)};
  Vec3 posLocal{radius * std::cos(angle), radius * std::sin(angle), 0.0f};
  Particle p;
  p.age = 0.0f;
  p.lifetime = std::max(startLifetime, 1e-3f);
  // World particles are placed in the world at birth and stay behind when the emitter moves; the
  // others keep coordinates relative to it.
  if (simulationSpace == ParticleSpace::World) {
    p.position = transform()->TransformPoint(posLocal);
    p.velocity = transform()->TransformDirection(dirLocal) * startSpeed;
  } else {
    p.position = posLocal;
    p.velocity = dirLocal * startSpeed;
  }
  state_.particles.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
  // Open at the start and closed at the end, so a burst on the edge between two steps fires once:
  // at 0.5 it belongs to 0.4..0.5, not to 0.5..0.6.
  for (const ParticleBurst& b : bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime <= 0.0f) return;
  auto& ps = state_.particles;
  // Age and move the living first, so particles born in this step start at their origin.
  Vec3 gravity{0.0f, -9.81f * gravityModifier * deltaTime, 0.0f};
  for (size_t i = 0; i < ps.size();) {
    Particle& p = ps[i];
    p.age += deltaTime;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so i stays put to let that one age too. The order of
      // particles is not kept.
      p = ps.back();
      ps.pop_back();
      continue;
    }
    p.velocity += gravity;
    p.position += p.velocity * deltaTime;
    ++i;
  }
  if (!state_.playing) return;
  float cycle = std::max(duration, 1e-3f);
  float from = state_.cycleTime;
  float to = from + deltaTime;
  // Carries the fraction over: a rate of 10 over 0.25 s gives 2.5, so two are born now and 0.5
  // waits. Debt is paid even when EmitOne refuses at the limit, so no backlog builds up.
  state_.emitDebt += emissionRate * deltaTime;
  while (state_.emitDebt >= 1.0f) {
    EmitOne();
    state_.emitDebt -= 1.0f;
  }
  if (to < cycle) {
    FireBursts(from, to);
    state_.cycleTime = to;
    return;
  }
  // The step reaches the end of the cycle. With a cycle of 5, a step from 4.9 to 5.2 fires what is
  // left up to 5, then, if looping, the bursts at 0 and those up to 0.2.
  FireBursts(from, cycle);
  if (!looping) {
    state_.playing = false;
    state_.cycleTime = cycle;
    return;
  }
  to = std::fmod(to - cycle, cycle);
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0.0f) Emit(b.count);
  FireBursts(0.0f, to);
  state_.cycleTime = to;
}

Color ParticleSystem::ColorAt(float t) const {
  t = Clamp01(t);
  if (colorOverLifetime.empty()) return startColor;
  const ColorKey* prev = &colorOverLifetime.front();
  Color k = prev->color;
  if (t > prev->time) {
    k = colorOverLifetime.back().color;
    for (const ColorKey& key : colorOverLifetime) {
      // The first key at or after t ends the search, so the keys must be in order of time. Keys at
      // 0 and 0.5 give t = 0.25 an even mix; past the last key its colour holds.
      if (key.time >= t) {
        float span = key.time - prev->time;
        k = span > 0.0f ? Lerp(prev->color, key.color, (t - prev->time) / span) : key.color;
        break;
      }
      prev = &key;
    }
  }
  return {startColor.r * k.r, startColor.g * k.g, startColor.b * k.b, startColor.a * k.a};
}

}  // namespace dw

/*
 * Runs particle emission and motion on the CPU. Update passes the frame time to Simulate, which
 * ages and moves live particles, then emits from the rate and the bursts while playing. Play, Emit
 * and Simulate all create particles through EmitOne, which enforces maxParticles. The random
 * state, cycle clock and fractional emission live in state_.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dw {

void ParticleSystem::Awake() {
  // Mixes the id into the seed so that systems with different ids do not emit identical patterns.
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
  uint32_t& x = state_.rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  // Keeps the low 24 bits of the xorshift state and divides by 2^24, so the result can be 0 but
  // never 1.
  return (x & 0xffffff) / 16777216.0f;
}

void ParticleSystem::Play() {
  if (state_.playing) return;
  state_.playing = true;
  state_.cycleTime = 0.0f;
  state_.emitDebt = 0.0f;
  // FireBursts leaves out the start of its interval, so bursts at time 0 have to be fired here.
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
  // The square root spreads points evenly over the disc; a plain random radius would crowd them at
  // the centre.
  float spread = shapeAngle * kDeg2Rad * std::sqrt(NextRandom());
  float radius = shapeRadius * std::sqrt(NextRandom());
  Vec3 dirLocal{std::sin(spread) * std::cos(angle), std::sin(spread) * std::sin(angle), std::cos(spread)};
  Vec3 posLocal{radius * std::cos(angle), radius * std::sin(angle), 0.0f};
  Particle p;
  p.age = 0.0f;
  p.lifetime = std::max(startLifetime, 1e-3f);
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
      // Fills the gap with the last particle and keeps i, so the moved one is still processed in
      // this step.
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
  state_.emitDebt += emissionRate * deltaTime;
  // The fraction carries over: at rate 10 and 0.016 s steps, the debt reaches 1.12 on the seventh
  // step, emits one and keeps 0.12.
  while (state_.emitDebt >= 1.0f) {
    EmitOne();
    state_.emitDebt -= 1.0f;
  }
  if (to < cycle) {
    FireBursts(from, to);
    state_.cycleTime = to;
    return;
  }
  // The step crosses the cycle's end. With duration 5, from 4.9 and a 0.3 s step, this fires
  // bursts in (4.9, 5], then a looping system fires those at 0 and in (0, 0.2].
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
  // Keys must be in ascending time order. Before the first key its colour holds, after the last
  // key the last colour holds.
  if (t > prev->time) {
    k = colorOverLifetime.back().color;
    for (const ColorKey& key : colorOverLifetime) {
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

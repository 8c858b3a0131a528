#pragma once
// ParticleSystem: camera-facing quads emitted from the object's position in a cone around its
// forward axis, at a rate per second and in timed bursts, each living `startLifetime` seconds
// and fading through `colorOverLifetime`. The simulation is plain data (it runs headless too,
// in game time) and uses its own random source, so it never disturbs the game's.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"
#include "platform/render/texture.h"

namespace dw {

struct ParticleBurst {
  /// Seconds after the start of each cycle.
  float time = 0.0f;
  int count = 10;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("count", count);
  }
};

struct ColorKey {
  /// 0..1 through a particle's life.
  float time = 0.0f;
  Color color = Color::White();
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("color", color);
  }
};

enum class ParticleSpace { Local = 0, World = 1 };

class ParticleSystem : public Component {
  DW_COMPONENT(ParticleSystem, Component)
 public:
  bool playOnAwake = true;
  bool looping = true;
  /// Seconds of one emission cycle.
  float duration = 5.0f;
  /// Particles per second.
  float emissionRate = 10.0f;
  std::vector<ParticleBurst> bursts;
  float startLifetime = 2.0f;
  float startSpeed = 2.0f;
  float startSize = 0.2f;
  Color startColor = Color::White();
  /// Multiplies startColor over a particle's life; empty keeps it constant.
  std::vector<ColorKey> colorOverLifetime;
  /// Size at the end of life as a multiple of the start size.
  float sizeOverLifetime = 1.0f;
  /// Multiple of gravity (9.81 units/s² downwards).
  float gravityModifier = 0.0f;
  /// Half angle of the emission cone in degrees (0 = straight along forward).
  float shapeAngle = 25.0f;
  /// Radius of the emission disc at the base of the cone.
  float shapeRadius = 0.1f;
  int maxParticles = 500;
  ParticleSpace simulationSpace = ParticleSpace::World;
  /// Adds light instead of covering (sparks, glows).
  bool additive = true;
  /// Null draws a soft round spot.
  TexturePtr texture;

  template <class V>
  void Fields(V& v) {
    v("playOnAwake", playOnAwake);
    v("looping", looping);
    v("duration", duration);
    v("emissionRate", emissionRate);
    v("bursts", bursts);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
    v("gravityModifier", gravityModifier);
    v("shapeAngle", shapeAngle);
    v("shapeRadius", shapeRadius);
    v("maxParticles", maxParticles);
    v("simulationSpace", simulationSpace);
    v("additive", additive);
    v("texture", texture);
  }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };

  /// Starts (or restarts a stopped system's) emission; live particles carry on.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles at once.
  void Emit(int count);
  /// Advances the particles and the emission by `deltaTime` seconds.
  void Simulate(float deltaTime);
  bool isPlaying() const { return state_.playing; }
  /// True while emitting or while particles are alive.
  bool isAlive() const { return state_.playing || !state_.particles.empty(); }
  int particleCount() const { return static_cast<int>(state_.particles.size()); }
  const std::vector<Particle>& particles() const { return state_.particles; }
  /// The colour of a particle `t` (0..1) through its life.
  Color ColorAt(float t) const;
  /// Its size `t` through its life.
  float SizeAt(float t) const { return startSize * LerpUnclamped(1.0f, sizeOverLifetime, Clamp01(t)); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  RenderSlot slot;

 private:
  float NextRandom();
  void EmitOne();

  void FireBursts(float from, float to);

  // Runtime state: a copy of the component starts afresh.
  struct State {
    std::vector<Particle> particles;
    bool playing = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;
    uint32_t rng = 0x9e3779b9u;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };
  State state_;
};

}  // namespace dw

// Per-frame cost of animators: a chapter holds a few dozen animated objects (monsters, lamps,
// doors, the boss); this plays N rigs with three keyed children each and a step event per loop.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/controller_loader.h"
#include "platform/anim/register_anim_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/method_registry.h"
#include "platform/core/transform.h"

namespace {

// Receives the clip's step events: the method is registered under the name that kRig's events
// carry, so both must change together.
class Feet : public dw::Component {
  DW_COMPONENT(Feet, dw::Component)
 public:
  int steps = 0;
  void AudioStep1() { ++steps; }
};

// The track paths are relative to the rig and must match the Body, LegL and LegR objects built in
// BM_AnimatorFrame. Only Walk has tracks and events; Run is an empty clip, there to be faded to
// and from through the Run parameter.
const char* kRig = R"({
  "parameters": [{"name": "Run", "type": "bool"}],
  "states": [
    {"name": "Walk", "loop": true, "clip": {"length": 1.0,
      "tracks": [
        {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.2, 0]}, {"time": 1, "value": [0, 0, 0]}]},
        {"path": "Body/LegL", "property": "rotation", "keys": [{"time": 0, "value": [-30, 0, 0]}, {"time": 0.5, "value": [30, 0, 0]}, {"time": 1, "value": [-30, 0, 0]}]},
        {"path": "Body/LegR", "property": "rotation", "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.5, "value": [-30, 0, 0]}, {"time": 1, "value": [30, 0, 0]}]}
      ],
      "events": [{"time": 0.25, "operation": "AudioStep1"}, {"time": 0.75, "operation": "AudioStep1"}]}},
    {"name": "Run", "loop": true, "speed": 2, "clip": {"length": 1.0}}
  ],
  "transitions": [
    {"from": "Walk", "to": "Run", "duration": 0.2, "conditions": [{"parameter": "Run"}]},
    {"from": "Run", "to": "Walk", "duration": 0.2, "conditions": [{"parameter": "Run", "equals": false}]}
  ]
})";

// Parses one controller, shares it among all rigs, warms the engine up, then times whole frames.
// Setup stays outside the timed loop.
void BM_AnimatorFrame(benchmark::State& state) {
  dw::SetLogToStderr(false);
  dw::RegisterAnimTypes();
  dw::Methods::Add<Feet>("AudioStep1", &Feet::AudioStep1);
  auto controller = dw::ParseAnimatorController(kRig, "bench.controller.json", "bench", ".");
  if (!controller.ok()) {
    state.SkipWithError(controller.error().c_str());
    return;
  }
  // Declared outside the engine's block, so the engine and its animators are destroyed before this
  // reference is.
  dw::AnimatorControllerRef ref(std::move(controller.value()));
  {
    dw::Engine engine;
    dw::AnimatorSystem::Install(engine);
    std::vector<dw::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
      dw::SceneObject* rig = engine.CreateObject("Rig");
      rig->AddComponent<Feet>();
      dw::Transform* body = engine.CreateObject("Body", rig->transform())->transform();
      engine.CreateObject("LegL", body);
      engine.CreateObject("LegR", body);
      dw::Animator* a = rig->AddComponent<dw::Animator>();
      a->controller = ref;
      animators.push_back(a);
    }
    // Two simulated seconds, run before the allocation count is read so that first-time
    // allocations stay out of the per-frame figure.
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);  // warm
    long long allocations = dwbench::Allocations();
    long long frames = 0;
    // The parameter is set on frames 0, 120, 240 and so on, that is every two simulated seconds: 0
    // / 120 = 0 gives false, 120 / 120 = 1 gives true, 240 / 120 = 2 gives false again. Each 0.2 s
    // fade covers about 12 frames, so it ends well before the next switch.
    for (auto _ : state) {
      // Every other second the rigs start or stop running: cross-fades included.
      if (frames % 120 == 0)
        for (dw::Animator* a : animators) a->SetBool("Run", (frames / 120) % 2 == 1);
      engine.Frame(1.0f / 60.0f);
      ++frames;
    }
    // An average over the timed frames, including those that switch the parameter and fade.
    state.counters["allocs/frame"] =
        static_cast<double>(dwbench::Allocations() - allocations) / static_cast<double>(frames);
    state.counters["animators"] = static_cast<double>(state.range(0));
  }
}
// The argument is the number of rigs; comparing 1, 50 and 200 separates the fixed cost of a frame
// from the cost per rig.
BENCHMARK(BM_AnimatorFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

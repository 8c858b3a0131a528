// Cost of advancing many running tweens: nanoseconds per running tween per frame and heap
// allocations per steady frame (the goal is 0), for plain moves, a mix of every kind, and
// sequences. A tween counts as running in a frame when that frame moved it; in the sequences two
// of the three tweens run in the first half of a loop and one in the second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // long enough that nothing ends while measuring

struct Holder : dw::Component {
  DW_COMPONENT(Holder, dw::Component)
 public:
  float value = 0.0f;
};

enum class Mix { Moves, Every, Sequences };

// Returns the tweens made, sequences' tweens included (for counting the running ones).
std::vector<dw::Tween> Build(dw::Engine& engine, int count, Mix mix) {
  std::vector<dw::Tween> made;
  for (int i = 0; i < count; ++i) {
    dw::SceneObject* o = engine.CreateObject("T");
    dw::Transform* t = o->transform();
    float f = static_cast<float>(i);
    if (mix == Mix::Moves) {
      made.push_back(dw::Tweens::LocalMove(t, {f, 1, 2}, kLong));
      continue;
    }
    if (mix == Mix::Sequences) {
      if (i % 3 != 0) continue;
      dw::Sequence s = dw::Tweens::NewSequence();
      dw::Tween parts[] = {dw::Tweens::LocalMove(t, {f, 1, 2}, 2.0f), dw::Tweens::LocalScale(t, 2.0f, 2.0f),
                           dw::Tweens::LocalRotate(t, {0, 90, 0}, 2.0f)};
      s.Append(parts[0]);
      s.Join(parts[1]);
      s.AppendCallback([] {});
      s.Append(parts[2]);
      made.insert(made.end(), std::begin(parts), std::end(parts));
      s.SetLoops(-1, dw::LoopType::Yoyo);
      continue;
    }
    switch (i % 8) {
      case 0: made.push_back(dw::Tweens::LocalMove(t, {f, 1, 2}, kLong).SetEase(dw::Ease::InOutSine)); break;
      case 1: made.push_back(dw::Tweens::LocalMoveY(t, 3.0f, 1.0f).SetLoops(-1, dw::LoopType::Yoyo)); break;
      case 2:
        made.push_back(dw::Tweens::LocalRotate(t, {0, 0, 360}, 1.0f, dw::RotateMode::FullTurn).SetLoops(-1));
        break;
      case 3: made.push_back(dw::Tweens::LocalScale(t, 2.0f, kLong).SetEase(dw::Ease::OutBack)); break;
      case 4: made.push_back(dw::Tweens::ShakeRotation(t, 10.0f, 20.0f).SetLoops(-1)); break;
      case 5:
        made.push_back(dw::Tweens::Jump(t, {3, 0, 0}, 2.0f, 3, 1.0f).SetLoops(-1, dw::LoopType::Yoyo));
        break;
      case 6: {
        auto* h = o->AddComponent<Holder>();
        made.push_back(dw::Tweens::To(h, &Holder::value, 1.0f, kLong));
        break;
      }
      case 7: {
        const dw::Vec3 pts[] = {{1, 0, 0}, {1, 0, 1}, {2, 1, 1}};
        made.push_back(
            dw::Tweens::LocalPath(t, pts, 2.0f, dw::PathType::CatmullRom).SetLoops(-1, dw::LoopType::Yoyo));
        break;
      }
    }
  }
  return made;
}

void RunTweens(benchmark::State& state, Mix mix) {
  dw::SetLogToStderr(false);
  const int count = static_cast<int>(state.range(0));
  dw::Engine engine;
  dw::TweenSystem& system = dw::TweenSystem::Install(engine);
  std::vector<dw::Tween> made = Build(engine, count, mix);
  for (int i = 0; i < 30; ++i) engine.Frame(kDt);  // start values read, storage warm
  // Running tweens per frame, averaged over a whole yoyo cycle of the sequences (8 s).
  std::vector<float> elapsed(made.size());
  long long moved = 0;
  constexpr int kCountFrames = 480;
  for (int frame = 0; frame < kCountFrames; ++frame) {
    for (size_t i = 0; i < made.size(); ++i) elapsed[i] = made[i].elapsed();
    engine.Frame(kDt);
    for (size_t i = 0; i < made.size(); ++i) moved += made[i].elapsed() != elapsed[i];
  }
  const double running = static_cast<double>(moved) / kCountFrames;
  long long allocBefore = dwbench::Allocations();
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) engine.Frame(kDt);
  auto end = std::chrono::steady_clock::now();
  long long allocs = dwbench::Allocations() - allocBefore;
  double ns = std::chrono::duration<double, std::nano>(end - begin).count();
  double frames = static_cast<double>(state.iterations());
  state.counters["running"] = running;
  state.counters["top_level"] = system.activeCount();
  state.counters["ns_per_running_tween"] = ns / frames / running;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}

void BM_Moves(benchmark::State& state) { RunTweens(state, Mix::Moves); }
void BM_EveryKind(benchmark::State& state) { RunTweens(state, Mix::Every); }
void BM_Sequences(benchmark::State& state) { RunTweens(state, Mix::Sequences); }

}  // namespace

BENCHMARK(BM_Moves)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryKind)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Cost of advancing many running tweens: nanoseconds per tween per frame and heap allocations
// per steady frame (the goal is 0), for plain moves, a mix of every kind, and sequences.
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

void Build(dw::Engine& engine, int count, Mix mix) {
  for (int i = 0; i < count; ++i) {
    dw::SceneObject* o = engine.CreateObject("T");
    dw::Transform* t = o->transform();
    float f = static_cast<float>(i);
    if (mix == Mix::Moves) {
      dw::Tweens::LocalMove(t, {f, 1, 2}, kLong);
      continue;
    }
    if (mix == Mix::Sequences) {
      if (i % 3 != 0) continue;
      dw::Sequence s = dw::Tweens::NewSequence();
      s.Append(dw::Tweens::LocalMove(t, {f, 1, 2}, 2.0f));
      s.Join(dw::Tweens::LocalScale(t, 2.0f, 2.0f));
      s.AppendCallback([] {});
      s.Append(dw::Tweens::LocalRotate(t, {0, 90, 0}, 2.0f));
      s.SetLoops(-1, dw::LoopType::Yoyo);
      continue;
    }
    switch (i % 8) {
      case 0: dw::Tweens::LocalMove(t, {f, 1, 2}, kLong).SetEase(dw::Ease::InOutSine); break;
      case 1: dw::Tweens::LocalMoveY(t, 3.0f, 1.0f).SetLoops(-1, dw::LoopType::Yoyo); break;
      case 2: dw::Tweens::LocalRotate(t, {0, 0, 360}, 1.0f, dw::RotateMode::FullTurn).SetLoops(-1); break;
      case 3: dw::Tweens::LocalScale(t, 2.0f, kLong).SetEase(dw::Ease::OutBack); break;
      case 4: dw::Tweens::ShakeRotation(t, 10.0f, 20.0f).SetLoops(-1); break;
      case 5: dw::Tweens::Jump(t, {3, 0, 0}, 2.0f, 3, 1.0f).SetLoops(-1, dw::LoopType::Yoyo); break;
      case 6: {
        auto* h = o->AddComponent<Holder>();
        dw::Tweens::To(h, &Holder::value, 1.0f, kLong);
        break;
      }
      case 7: {
        const dw::Vec3 pts[] = {{1, 0, 0}, {1, 0, 1}, {2, 1, 1}};
        dw::Tweens::LocalPath(t, pts, 2.0f, dw::PathType::CatmullRom).SetLoops(-1, dw::LoopType::Yoyo);
        break;
      }
    }
  }
}

void RunTweens(benchmark::State& state, Mix mix) {
  dw::SetLogToStderr(false);
  const int count = static_cast<int>(state.range(0));
  dw::Engine engine;
  dw::TweenSystem& system = dw::TweenSystem::Install(engine);
  Build(engine, count, mix);
  for (int i = 0; i < 30; ++i) engine.Frame(kDt);  // start values read, storage warm
  int running = system.activeCount();
  long long allocBefore = dwbench::Allocations();
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) engine.Frame(kDt);
  auto end = std::chrono::steady_clock::now();
  long long allocs = dwbench::Allocations() - allocBefore;
  double ns = std::chrono::duration<double, std::nano>(end - begin).count();
  double frames = static_cast<double>(state.iterations());
  state.counters["running"] = running;
  state.counters["ns_per_tween_frame"] = ns / frames / count;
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

// Cost of audio: a frame with the game's sources playing (the sound manager of a chapter holds
// about 70), restarting effects every frame, and loading the game's clips at start-up.
// Reports microseconds per frame and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "alloc_counter.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer_audio_device.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

std::string ContentDir() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

void AddClips() {
  dw::AudioClipLibrary::Clear();
  for (float seconds : {0.3f, 2.0f}) {
    dw::SynthClip c;
    c.duration = seconds;
    c.layers.push_back({});
    dw::AudioClipLibrary::Add(dw::RenderSynthClip(seconds < 1 ? "Short" : "Long", c));
  }
}

// Sources: half loop a long clip, half play a short one that restarts `restartsPerFrame` at a
// time, round robin; a few are muted and one has its volume changed every frame.
void RunFrames(benchmark::State& state, dw::AudioDeviceKind kind) {
  const int sources = static_cast<int>(state.range(0));
  const int restartsPerFrame = static_cast<int>(state.range(1));
  dw::SetLogToStderr(false);
  AddClips();
  dw::Engine engine;
  dw::AudioSystem& audio = dw::InstallAudio(engine, kind);
  std::vector<dw::AudioSource*> list;
  for (int i = 0; i < sources; ++i) {
    auto* s = engine.CreateObject("S")->AddComponent<dw::AudioSource>();
    s->loop = i % 2 == 0;
    s->clip = dw::AudioClipLibrary::Find(s->loop ? "Long" : "Short");
    s->mute = i % 7 == 0;
    s->Play();
    list.push_back(s);
  }
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  size_t next = 1;
  for (auto _ : state) {
    for (int r = 0; r < restartsPerFrame; ++r, next += 2) list[next % list.size()]->Play();
    list[0]->volume = (frames % 2) ? 0.5f : 0.6f;
    engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  long long allocs = dwbench::Allocations() - allocBefore;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
  state.counters["playing"] = audio.activeSourceCount();
  state.SetLabel(std::string(audio.device().name()) + " device");
}

void BM_AudioFrameNull(benchmark::State& state) { RunFrames(state, dw::AudioDeviceKind::Null); }
BENCHMARK(BM_AudioFrameNull)->Args({70, 0})->Args({70, 10})->Unit(benchmark::kMicrosecond);

void BM_AudioFrameMixer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // the silent output: no sound card needed
  RunFrames(state, dw::AudioDeviceKind::Mixer);
}
BENCHMARK(BM_AudioFrameMixer)->Args({70, 0})->Args({70, 10})->Unit(benchmark::kMicrosecond);

// Clips render and decode on worker threads: the time column is the wall clock, the CPU column
// the CPU time of every thread of the process.
void BM_LoadGameClips(benchmark::State& state) {
  dw::SetLogToStderr(false);
  int clips = 0;
  for (auto _ : state) {
    dw::AudioClipLibrary::Clear();
    auto loaded = dw::LoadAudioContent(ContentDir());
    if (!loaded) {
      state.SkipWithError(loaded.error().c_str());
      return;
    }
    clips = *loaded;
  }
  state.counters["clips"] = clips;
  state.SetLabel("40 synthesized clips and 27 voice files; wall time, CPU of all threads");
}
BENCHMARK(BM_LoadGameClips)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

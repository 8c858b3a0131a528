// Cost of the preference store per frame: the settings slider writes one key every frame, and
// the game reads a handful of keys every frame. Also reports heap allocations per frame.
// Beside it, writing and reading the map-object save file (a Save of 100 entries).

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <chrono>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "alloc_counter.h"
#include "core/save.h"
#include "core/save_system.h"
#include "platform/core/background_writer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/preference_store.h"

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

const char* const kKeys[20] = {
    "Level",
    "Level_Start",
    "Level_End",
    "CheckCam_Map3",
    "Save_IntroGame",
    "Save_Toys",
    "Save_DroneControl",
    "Save_RemoteControl",
    "Save_CamUpdateDrone",
    "Save_FirstCheckDrone",
    "Tutorial",
    "Tutorial_Slide",
    "First_Game",
    "Save_VolumeSound",
    "Save_VolumeMusic",
    "Save_Sensitivity",
    "PickUp_TOY1_Map1",
    "PickUp_TOY2_Map1",
    "PickUp_TOY3_Map1",
    "CLICK_KEY_TUTORIALS",
};

// One frame of the settings popup: the slider writes the sensitivity, the frame ends.
void BM_WriteOneKeyPerFrame(benchmark::State& state) {
  Folder folder;
  dw::PreferenceStore store(folder.path);
  float value = 0.0f;
  long long before = dwbench::Allocations();
  for (auto _ : state) {
    value += 0.001f;
    store.SetFloat("Save_Sensitivity", value);
    store.EndFrame();
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(dwbench::Allocations() - before) /
                                                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WriteOneKeyPerFrame)->Unit(benchmark::kMicrosecond);

// The same with the gap between frames the game has: the main thread's own cost of a frame that
// wrote a key (time and CPU of this thread), and the CPU of the whole process, writer included.
void BM_WriteOneKeyPerFrameMainThread(benchmark::State& state) {
  Folder folder;
  dw::PreferenceStore store(folder.path);
  float value = 0.0f;
  double processCpu = 0.0;
  for (auto _ : state) {
    double cpu0 = dwbench::ProcessCpuSeconds();
    value += 0.001f;
    auto t0 = std::chrono::steady_clock::now();
    store.SetFloat("Save_Sensitivity", value);
    store.EndFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    store.WaitForWriter();  // the rest of the frame: the writer commits meanwhile
    processCpu += dwbench::ProcessCpuSeconds() - cpu0;
  }
  state.counters["process CPU us/frame"] = processCpu * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WriteOneKeyPerFrameMainThread)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// One key written after half a second of frames at 60 per second that wrote nothing (their
// ends still hand the writer a look at the file), then the game's own cost of a frame with a
// write; and the same after the writer has slept (frames stopped for longer than it stays awake),
// when the hand-over pays for waking it.
void BM_WriteOneKeyAfterQuietFramesMainThread(benchmark::State& state) {
  Folder folder;
  dw::PreferenceStore store(folder.path);
  const bool framesStop = state.range(0) != 0;
  float value = 0.0f;
  store.SetFloat("Save_Sensitivity", value);  // the key's first write allocates its entry
  store.WaitForWriter();
  for (auto _ : state) {
    if (framesStop) {
      std::this_thread::sleep_for(dw::BackgroundWriter::kStayAwake + std::chrono::milliseconds(100));
    } else {
      for (int frame = 0; frame < 30; ++frame) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        store.EndFrame();
      }
    }
    value += 0.001f;
    auto t0 = std::chrono::steady_clock::now();
    store.SetFloat("Save_Sensitivity", value);
    store.EndFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    store.WaitForWriter();
  }
}
BENCHMARK(BM_WriteOneKeyAfterQuietFramesMainThread)
    ->ArgName("framesStop")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

// One frame of play: 20 keys read, nothing written, the frame ends (the store looks for the
// other copy's commits).
void BM_Read20KeysPerFrame(benchmark::State& state) {
  Folder folder;
  dw::PreferenceStore store(folder.path);
  for (int i = 0; i < 20; ++i) store.SetInt(kKeys[i], i);
  store.EndFrame();
  long long before = dwbench::Allocations();
  int64_t sum = 0;
  for (auto _ : state) {
    for (const char* key : kKeys) sum += store.GetInt(key);
    store.EndFrame();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(dwbench::Allocations() - before) /
                                                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Read20KeysPerFrame)->Unit(benchmark::kMicrosecond);

// The reads alone, per read.
void BM_ReadOneKey(benchmark::State& state) {
  Folder folder;
  dw::PreferenceStore store(folder.path);
  for (int i = 0; i < 20; ++i) store.SetInt(kKeys[i], i);
  store.EndFrame();
  size_t i = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    sum += store.GetInt(kKeys[i]);
    i = (i + 1) % 20;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadOneKey)->Unit(benchmark::kNanosecond);

// Opening the store at start-up on a file of all the game's keys.
void BM_Open(benchmark::State& state) {
  Folder folder;
  {
    dw::PreferenceStore store(folder.path);
    for (int i = 0; i < 20; ++i) store.SetInt(kKeys[i], i);
  }
  for (auto _ : state) {
    dw::PreferenceStore store(folder.path);
    benchmark::DoNotOptimize(store.GetInt("Level"));
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// A map of 100 props under Map1/Props, each recorded in one Save.
struct SaveScene {
  SaveScene() {
    dw::SceneObject* map = engine.CreateObject("Map1");
    dw::SceneObject* props = engine.CreateObject("Props", map->transform());
    for (int i = 0; i < 100; ++i)
      save.map.push_back(
          game::SavedObject::Of(engine.CreateObject("Prop" + std::to_string(i), props->transform())));
    path = (folder.path / "SavePen.vornelt").string();
  }
  dw::Engine engine;
  Folder folder;
  game::Save save;
  std::string path;
};

// SaveData: encode, write a temporary file, flush it to disk and rename it over the old one.
void BM_SaveData100Entries(benchmark::State& state) {
  SaveScene scene;
  for (auto _ : state) game::SaveSystem::SaveData(scene.save, scene.path);
}
BENCHMARK(BM_SaveData100Entries)->Unit(benchmark::kMicrosecond);

// LoadData: read and check the file, decode it and find each of the 100 objects by its path.
void BM_LoadData100Entries(benchmark::State& state) {
  SaveScene scene;
  game::SaveSystem::SaveData(scene.save, scene.path);
  for (auto _ : state) {
    auto loaded = game::SaveSystem::LoadData<game::Save>(scene.path);
    if (!loaded || loaded->map.size() != 100 || !loaded->map.back().object) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadData100Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  dw::SetLogToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

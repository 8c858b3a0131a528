// Cost of the local services per frame: idle (banner up, nothing loading), and a frame with a
// rewarded card counting down; the cost of one analytics event (an outbox insert) and of a full
// rewarded cycle from load to close. Also reports heap allocations per frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_services.h"

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

constexpr float kDt = 1.0f / 60.0f;

dw::LocalServiceSettings Settings() {
  dw::LocalServiceSettings s;
  s.ads.initLatency = 0.0;
  s.ads.loadLatency = 0.1;
  s.ads.rewardedLength = 1e9;  // the card stays up for the whole measurement
  return s;
}

void Counters(benchmark::State& state, long long before) {
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(dwbench::Allocations() - before) /
                                                      static_cast<double>(state.iterations()));
}

// A frame of play with the banner up and nothing loading.
void BM_IdleFrame(benchmark::State& state) {
  dw::SetLogToStderr(false);
  Folder folder;
  dw::Engine engine;
  auto& services = dw::InstallLocalServices(engine, Settings(), {}, folder.path, folder.path);
  services.ads().Init("key");
  services.ads().LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
  for (int i = 0; i < 30; ++i) engine.Frame(kDt);
  long long before = dwbench::Allocations();
  for (auto _ : state) engine.Frame(kDt);
  Counters(state, before);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// A frame with a rewarded card on screen counting down.
void BM_FrameWithCardUp(benchmark::State& state) {
  dw::SetLogToStderr(false);
  Folder folder;
  dw::Engine engine;
  auto& services = dw::InstallLocalServices(engine, Settings(), {}, folder.path, folder.path);
  services.ads().Init("key");
  services.ads().LoadRewardedVideo();
  for (int i = 0; i < 30; ++i) engine.Frame(kDt);
  services.ads().ShowRewardedVideo("");
  for (int i = 0; i < 5; ++i) engine.Frame(kDt);
  long long before = dwbench::Allocations();
  for (auto _ : state) engine.Frame(kDt);
  Counters(state, before);
}
BENCHMARK(BM_FrameWithCardUp)->Unit(benchmark::kMicrosecond);

// One analytics event with the six impression parameters, written to the outbox.
void BM_LogEventWithParameters(benchmark::State& state) {
  dw::SetLogToStderr(false);
  Folder folder;
  dw::Engine engine;
  auto& services = dw::InstallLocalServices(engine, Settings(), {}, folder.path, folder.path);
  auto& analytics = services.analytics();
  for (auto _ : state)
    analytics.LogEvent("ad_impression", {{"ad_platform", "local"},
                                         {"ad_source", "HouseAds"},
                                         {"ad_unit_name", "rewarded_video"},
                                         {"ad_format", "house-a"},
                                         {"currency", "USD"},
                                         {"value", 0.0123}});
}
BENCHMARK(BM_LogEventWithParameters)->Unit(benchmark::kMicrosecond);

// One event per frame with the game's gap between frames: the main thread's own cost (time and
// CPU of this thread), and the CPU of the whole process, writer included.
void BM_LogEventMainThread(benchmark::State& state) {
  dw::SetLogToStderr(false);
  Folder folder;
  dw::Engine engine;
  auto& services = dw::InstallLocalServices(engine, Settings(), {}, folder.path, folder.path);
  auto& analytics = static_cast<dw::LocalAnalytics&>(services.analytics());
  double processCpu = 0.0;
  for (auto _ : state) {
    double cpu0 = dwbench::ProcessCpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    analytics.LogEvent("ad_impression", {{"ad_platform", "local"},
                                         {"ad_source", "HouseAds"},
                                         {"ad_unit_name", "rewarded_video"},
                                         {"ad_format", "house-a"},
                                         {"currency", "USD"},
                                         {"value", 0.0123}});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    analytics.WaitForWriter();
    processCpu += dwbench::ProcessCpuSeconds() - cpu0;
  }
  state.counters["process CPU us/event"] = processCpu * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LogEventMainThread)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A whole rewarded cycle: load, show, skip, close, with the frames in between.
void BM_RewardedCycle(benchmark::State& state) {
  dw::SetLogToStderr(false);
  Folder folder;
  dw::Engine engine;
  auto settings = Settings();
  settings.ads.loadLatency = 0.0;
  auto& services = dw::InstallLocalServices(engine, settings, {}, folder.path, folder.path);
  auto& ads = services.ads();
  ads.Init("key");
  engine.Frame(kDt);
  bool closed = false;
  ads.events().rewardedVideoClosed.Add([&](dw::AdInfo) { closed = true; });
  for (auto _ : state) {
    closed = false;
    ads.LoadRewardedVideo();
    while (!ads.IsRewardedVideoAvailable()) engine.Frame(kDt);
    ads.ShowRewardedVideo("");
    services.cardOnScreen()->Skip();
    while (!closed) engine.Frame(kDt);
  }
}
BENCHMARK(BM_RewardedCycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Scene data: loading a 2,000-object scene file (parse, check, build) and instantiating a
// 500-object template loaded from a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/data/registry.h"

namespace {

class Lamp : public dw::Component {
  DW_COMPONENT(Lamp, dw::Component)
 public:
  float intensity = 1;
  dw::Color color;
  std::vector<int> steps;
  dw::Ref<dw::Transform> target;
  // The keys are the names MakeObjects writes into each Lamp entry, so a key renamed here has to
  // be renamed in that JSON too.
  template <class V>
  void Fields(V& v) {
    v("intensity", intensity);
    v("color", color);
    v("steps", steps);
    v("target", target);
  }
};

// `groups` roots of 20 objects each: a root with 19 children, each child with a Lamp that
// points at its root.
std::string MakeObjects(int groups, const std::string& prefix) {
  // Builds just the comma-separated groups, without enclosing brackets, so that a caller can set
  // them in an "objects" or a "children" array.
  std::string s;
  for (int g = 0; g < groups; ++g) {
    if (g) s += ",\n";
    s += "{\"name\": \"G" + std::to_string(g) + "\", \"transform\": {\"position\": [" + std::to_string(g) +
         ", 0, 0]}, \"children\": [";
    for (int c = 0; c < 19; ++c) {
      if (c) s += ",";
      // The target is a path from the outermost object: group 7 gives "G7" in the scene, where
      // groups are roots, and "Map/G7" in the template, where they sit under Map.
      s += "\n  {\"name\": \"C" + std::to_string(c) +
           "\", \"tag\": \"Items\", \"transform\": {\"position\": [0, " + std::to_string(c) +
           ", 0], \"rotation\": [0, 90, 0]}, \"components\": [{\"type\": \"Lamp\", " +
           "\"intensity\": 2.5, \"color\": \"#ff8800\", \"steps\": [1, 2, 3], \"target\": \"" + prefix + "G" +
           std::to_string(g) + "\"}]}";
    }
    s += "]}";
  }
  return s;
}

void BM_LoadScene2000Objects(benchmark::State& state) {
  dw::RegisterComponent<Lamp>();
  dw::SetLogToStderr(false);
  dw::ContentLibrary content(std::filesystem::temp_directory_path().string());
  std::string text = "{\"objects\": [" + MakeObjects(100, "") + "]}";
  long long allocations = 0;
  for (auto _ : state) {
    long long before = dwbench::Allocations();
    auto scene = content.LoadSceneText("big.json", text);
    // Overwritten on each pass, so the counter shows the last load alone, not a total or an
    // average. The scene is destroyed at the end of the body, after this reading but still within
    // the timed pass.
    allocations = dwbench::Allocations() - before;
    // 100 groups of one root and 19 children make 2,000 objects. The failure test comes first so
    // that a failed load is not dereferenced.
    if (!scene || (*scene)->size() != 2000) state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(scene);
  }
  state.counters["objects"] = 2000;
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate500ObjectTemplate(benchmark::State& state) {
  dw::RegisterComponent<Lamp>();
  dw::SetLogToStderr(false);
  dw::Engine engine;
  dw::ContentLibrary content(std::filesystem::temp_directory_path().string());
  // One root holding 25 groups of 20: 501 objects.
  std::string text = "{\"name\": \"Map\", \"children\": [" + MakeObjects(25, "Map/") + "]}";
  auto map = content.LoadTemplateText("map.json", text);
  // Has to return before the loop, which dereferences map on every pass.
  if (!map) {
    state.SkipWithError("the template did not load");
    return;
  }
  for (auto _ : state) {
    dw::SceneObject* copy = engine.Instantiate(**map);
    benchmark::DoNotOptimize(copy);
    // Removing the copy and running a frame stay off the clock, so the result is the cost of
    // Instantiate alone. Without the removal each pass would leave another 501 objects in the
    // engine.
    state.PauseTiming();
    engine.Destroy(copy);
    engine.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>((*map)->size());
}
BENCHMARK(BM_Instantiate500ObjectTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

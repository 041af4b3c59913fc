// The engine's own cost per behaviour callback: 1,000 objects with 3 behaviours each, one
// frame of 1/50 s (exactly one physics step), so every behaviour gets onPhysicsStep, onFrame,
// onLateFrame and onGui: 12,000 callbacks a frame. The behaviours do almost nothing, so the
// time is the frame loop's. "ns_per_callback" is the figure the goal (< 50 ns) is about;
// BM_DirectVirtualCalls is the floor: the same callbacks called straight from a vector.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/StartOrder.h"
#include "platform/core/Time.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

static int benchSink = 0;

template <int N>
class BenchBehaviour : public Behaviour {
 public:
  int ticks = 0;
  void onPhysicsStep() override { ++ticks; }
  void onFrame() override { ++ticks; }
  void onLateFrame() override { ++ticks; }
  void onGui() override { benchSink += N; }
};
using BenchA = BenchBehaviour<1>;
using BenchB = BenchBehaviour<2>;
using BenchC = BenchBehaviour<3>;
LAPLINE_REGISTER_TYPE_NAMED(BenchA, "BenchA", BenchA) {}
LAPLINE_REGISTER_TYPE_NAMED(BenchB, "BenchB", BenchB) {}
LAPLINE_REGISTER_TYPE_NAMED(BenchC, "BenchC", BenchC) {}

namespace {

constexpr int kObjects = 1000;
constexpr int kCallbacksPerFrame = kObjects * 3 * 4;

// Time per callback in ns: an inverted rate over a count scaled by 1e-9.
benchmark::Counter nsPerCallback(const benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations()) * kCallbacksPerFrame * 1e-9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string writeScene() {
  std::string json = "{\"objects\": [";
  for (int i = 0; i < kObjects; ++i) {
    if (i) json += ",";
    json += "{\"name\": \"O" + std::to_string(i) + "\", \"components\": [{\"type\": \"BenchA\"}, {\"type\": \"BenchB\"}, {\"type\": \"BenchC\"}]}";
  }
  json += "]}";
  std::string path = (std::filesystem::temp_directory_path() / ("engine_bench_" + std::to_string(::getpid()) + ".scene.json")).string();
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(json.c_str(), f);
  std::fclose(f);
  return path;
}

void runFrames(benchmark::State& state, bool withModules) {
  Time::reset();
  EngineConfig cfg;
  cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
  std::string dataDir = (std::filesystem::temp_directory_path() / ("engine_bench_data_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  cfg.dataDir = dataDir;
  cfg.headlessFrameSeconds = 0.02;
  {
    Engine engine(cfg);
    if (withModules) {
      StartOptions o;
      o.dataDir = dataDir;
      startModules(engine, o);
    }
    std::string path = writeScene();
    if (std::string err = engine.loadSceneNow(path); !err.empty()) state.SkipWithError(err.c_str());
    std::filesystem::remove(path);
    engine.runFrame();  // first frames
    for (auto _ : state) engine.runFrame();
    state.counters["ns_per_callback"] = nsPerCallback(state);
    engine.shutdown();
  }
  std::filesystem::remove_all(dataDir);
}

// The bare engine: scene, frame loop, failure-rule boundary, no platform modules.
void BM_EngineFrame_1000x3(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_EngineFrame_1000x3)->Unit(benchmark::kMicrosecond);

// The same with every platform module the game installs (their own per-frame work included).
void BM_EngineFrameWithModules_1000x3(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_EngineFrameWithModules_1000x3)->Unit(benchmark::kMicrosecond);

void BM_DirectVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Component>> cs;
  for (int i = 0; i < kObjects; ++i) {
    cs.push_back(std::make_unique<BenchA>());
    cs.push_back(std::make_unique<BenchB>());
    cs.push_back(std::make_unique<BenchC>());
  }
  for (auto _ : state) {
    for (auto& c : cs) c->onPhysicsStep();
    for (auto& c : cs) c->onFrame();
    for (auto& c : cs) c->onLateFrame();
    for (auto& c : cs) c->onGui();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_callback"] = nsPerCallback(state);
}
BENCHMARK(BM_DirectVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lapline

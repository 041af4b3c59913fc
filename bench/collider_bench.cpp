// Unloading a scene full of static box colliders (a generated track's kerbs, posts and scenery):
// every collider leaves the physics world as its object goes. The goal is well under a second
// for 50,000. Timed from the load request of an empty scene to its end; the full scene is
// loaded and stepped once, untimed, before each unload.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/core/Time.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/scene/Engine.h"

namespace lapline {
namespace {

std::string boxesScene(int n) {
  std::ostringstream j;
  j << "{\"objects\": [";
  for (int i = 0; i < n; ++i)
    j << (i ? "," : "") << "{\"name\": \"Box" << i << "\", \"position\": [" << (i % 250) * 3 << ", 0.5, " << (i / 250) * 3
      << "], \"components\": [{\"type\": \"BoxCollider\", \"size\": [1, 1, 1]}]}";
  j << "]}";
  return j.str();
}

void BM_UnloadBoxColliders(benchmark::State& state) {
  Time::reset();
  const int n = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("collider_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string full = (dir / "boxes.scene.json").string(), empty = (dir / "empty.scene.json").string();
  std::ofstream(full) << boxesScene(n);
  std::ofstream(empty) << "{\"objects\": []}";
  {
    EngineConfig cfg;
    cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
    Engine engine(cfg);
    engine.addModule(std::make_shared<PhysicsModule>());
    for (auto _ : state) {
      if (std::string err = engine.loadSceneNow(full); !err.empty()) state.SkipWithError(err.c_str());
      engine.runFrame(0.02);  // the colliders are in the world
      auto t0 = std::chrono::steady_clock::now();
      if (std::string err = engine.loadSceneNow(empty); !err.empty()) state.SkipWithError(err.c_str());
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    engine.shutdown();
  }
  std::filesystem::remove_all(dir);
  state.counters["colliders"] = n;
}
BENCHMARK(BM_UnloadBoxColliders)->Arg(20'000)->Arg(50'000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

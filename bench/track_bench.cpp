// Loading each of the seven track scenes as the game does (read the scene and its templates,
// the road, verge, terrain and barrier collider meshes, create and start every object, unload
// the previous scene), headless with the game's modules. The goal is 150 ms a track.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/Time.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

void BM_LoadTrack(benchmark::State& state) {
  const int track = static_cast<int>(state.range(0));
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("track_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  {
    EngineConfig cfg;
    cfg.dataDir = dataDir;
    Engine engine(cfg);
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    if (std::string err = AppHooks::runAll(engine, o); !err.empty()) state.SkipWithError(err.c_str());
    if (std::string err = engine.sceneList().load(std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
        !err.empty())
      state.SkipWithError(err.c_str());
    for (auto _ : state) {
      // Alternate with the menu so every timed load also unloads a track.
      state.PauseTiming();
      engine.loadSceneNow(0);
      state.ResumeTiming();
      if (std::string err = engine.loadSceneNow(track); !err.empty()) state.SkipWithError(err.c_str());
    }
    engine.shutdown();
  }
  std::filesystem::remove_all(dataDir);
  TypeRegistry::get().resetValues();
  Time::reset();
}
BENCHMARK(BM_LoadTrack)->DenseRange(1, 7)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

// Loading each of the seven track scenes as the game does (read the scene and its templates,
// the road, verge, terrain and barrier collider meshes, create and start every object, unload
// the previous scene), headless with the game's modules. The goal is 150 ms a track.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "platform/scene/Engine.h"

namespace lapline {
namespace {

void BM_LoadTrack(benchmark::State& state) {
  const int track = static_cast<int>(state.range(0));
  bench::BenchWorld w("track_bench", true);
  Engine& engine = *w.engine;
  if (!w.startError.empty()) state.SkipWithError(w.startError.c_str());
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
}
BENCHMARK(BM_LoadTrack)->DenseRange(1, 7)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

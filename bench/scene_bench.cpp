// Reading and creating a scene of 10,000 objects with 3 components each: a renderer, a light
// and a behaviour with a reference to another object (so the reference pass has work), every
// object with a position and rotation. "file_bytes" gives the file's size.
//   BM_ReadScene: parse the text, create every object and component, read every field and
//                 resolve every reference (the scene is not started).
//   BM_LoadScene: the whole load as the game does it: read the file, create, then start the
//                 scene (onCreate and onEnable of every component), and unload the previous one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Time.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

class BenchLinked : public Behaviour {
 public:
  Ref<SceneObject> next;
  float speed = 0;
  int created = 0;
  void onCreate() override { ++created; }
};
LAPLINE_REGISTER_TYPE(BenchLinked) { type.field("next", &BenchLinked::next).field("speed", &BenchLinked::speed); }

namespace {

constexpr int kObjects = 10'000;

// 100 groups of 100 children, so paths have two steps like a real scene's.
std::string sceneText() {
  std::ostringstream j;
  j << "{\"objects\": [";
  int n = 0;
  for (int g = 0; g < 100; ++g) {
    j << (g ? "," : "") << "{\"name\": \"G" << g << "\", \"children\": [";
    for (int i = 0; i < 99; ++i, ++n) {
      int next = (i + 1) % 99;
      j << (i ? "," : "") << "{\"name\": \"N" << i << "\", \"position\": [" << i << ", 0.5, " << g
        << "], \"rotation\": [0, " << (i * 7 % 360) << ", 0], \"components\": ["
        << "{\"type\": \"MeshRenderer\", \"mesh\": \"cube\", \"material\": \"Road\", \"color\": [0.5, 0.5, 0.5, 1]},"
        << "{\"type\": \"Light\", \"kind\": \"Point\", \"range\": 12},"
        << "{\"type\": \"BenchLinked\", \"next\": \"/G" << g << "/N" << next << "\", \"speed\": " << i << ".5}]}";
    }
    // The group object itself counts: 100 groups + 9,900 children = 10,000 objects.
    j << "], \"components\": [{\"type\": \"MeshRenderer\"}, {\"type\": \"Light\"}, {\"type\": \"BenchLinked\"}]}";
    ++n;
  }
  j << "]}";
  return j.str();
}

void BM_ReadScene(benchmark::State& state) {
  std::string text = sceneText();
  SceneReader reader(LAPLINE_DEFAULT_ASSETS);
  for (auto _ : state) {
    auto r = reader.readSceneText(text, "bench.scene.json", "Bench", -1);
    if (!r.scene) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.scene.get());
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ReadScene)->Unit(benchmark::kMillisecond);

// Loads the scene file at `path` once per iteration in one engine, then removes the file.
void loadEachIteration(benchmark::State& state, const std::string& path) {
  {
    EngineConfig cfg;
    cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
    Engine engine(cfg);
    for (auto _ : state) {
      if (std::string err = engine.loadSceneNow(path); !err.empty()) state.SkipWithError(err.c_str());
    }
    engine.shutdown();
  }
  std::filesystem::remove(path);
}

void BM_LoadScene(benchmark::State& state) {
  Time::reset();
  std::string text = sceneText();
  std::string path = (std::filesystem::temp_directory_path() / ("scene_bench_" + std::to_string(::getpid()) + ".scene.json")).string();
  std::ofstream(path) << text;
  loadEachIteration(state, path);
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// 20,000 objects, each with a behaviour referring to the next object by absolute path: all at
// the root (arg 0), or in 200 groups of 100 (arg 1). The whole load, as the game does it. A
// load must grow linearly with its objects however they are grouped.
std::string flatOrGrouped(bool grouped) {
  constexpr int kTotal = 20'000, kGroup = 100;
  std::ostringstream j;
  j << "{\"objects\": [";
  auto path = [&](int i) {
    return grouped ? "/G" + std::to_string(i / kGroup) + "/N" + std::to_string(i) : "/N" + std::to_string(i);
  };
  auto object = [&](int i) {
    j << "{\"name\": \"N" << i << "\", \"position\": [" << i % 100 << ", 0, " << i / 100
      << "], \"components\": [{\"type\": \"BenchLinked\", \"next\": \"" << path((i + 1) % kTotal) << "\"}]}";
  };
  for (int i = 0; i < kTotal; ++i) {
    if (grouped && i % kGroup == 0) j << (i ? "]}," : "") << "{\"name\": \"G" << i / kGroup << "\", \"children\": [";
    else if (i) j << ",";
    object(i);
  }
  j << (grouped ? "]}]}" : "]}");
  return j.str();
}

void BM_Load20kObjects(benchmark::State& state) {
  Time::reset();
  const bool grouped = state.range(0) != 0;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("scene_bench_20k_" + std::to_string(::getpid()) + ".scene.json")).string();
  std::ofstream(path) << flatOrGrouped(grouped);
  loadEachIteration(state, path);
  state.SetLabel(grouped ? "200 groups of 100" : "all at the root");
}
BENCHMARK(BM_Load20kObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

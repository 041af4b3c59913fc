// One physics step of a race: 8 cars (rigid bodies with a compound of two boxes, four ray-cast
// wheels each, car controllers at full gas) on a rolling track mesh of 20,000 triangles,
// stepped through the engine's frame at exactly one step a frame; and one ray cast down onto
// that mesh. The goal is under 0.5 ms a step on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/StartOrder.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/HeldInput.h"

namespace lapline {
namespace {

constexpr int kGrid = 100;  // 100 × 100 cells, two triangles each
constexpr float kCell = 6.0f;
constexpr int kCars = 8;

float height(float x, float z) { return 0.4f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

std::string trackScene() {
  std::string v, t;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      float x = (i - kGrid / 2) * kCell, z = (j - kGrid / 2) * kCell;
      v.append(v.empty() ? "[" : ",[").append(std::to_string(x)).append(",").append(std::to_string(height(x, z)))
          .append(",").append(std::to_string(z)).append("]");
    }
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      int a = i * (kGrid + 1) + j, b = a + 1, c = a + kGrid + 1, d = c + 1;
      for (int k : {a, b, c, b, d, c}) t.append(t.empty() ? "" : ",").append(std::to_string(k));
    }
  std::string json = "{\"objects\": [{\"name\": \"ROAD\", \"components\": [{\"type\": \"MeshCollider\", \"vertices\": [" + v +
                     "], \"triangles\": [" + t + "]}]}";
  const char* models[] = {"Hatchback", "Sports", "Rally"};
  for (int k = 0; k < kCars; ++k)
    json += ",{\"template\": \"cars/" + std::string(models[k % 3]) + "\", \"name\": \"Car" + std::to_string(k) +
            "\", \"position\": [" + std::to_string((k % 4 - 1.5f) * 120.0f) + ", 1, " + std::to_string((k / 4 - 0.5f) * 150.0f) + "]}";
  return json + "]}";
}

struct RaceWorld {
  std::string dataDir, scenePath;
  std::unique_ptr<Engine> engine;

  RaceWorld() {
    Time::reset();
    auto tmp = std::filesystem::temp_directory_path();
    dataDir = (tmp / ("physics_bench_data_" + std::to_string(::getpid()))).string();
    scenePath = (tmp / ("physics_bench_" + std::to_string(::getpid()) + ".scene.json")).string();
    std::filesystem::create_directories(dataDir);
    EngineConfig cfg;
    cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
    cfg.dataDir = dataDir;
    cfg.headlessFrameSeconds = 0.02;  // one physics step a frame
    engine = std::make_unique<Engine>(cfg);
    StartOptions o;
    o.dataDir = dataDir;
    startModules(*engine, o);
    FILE* f = std::fopen(scenePath.c_str(), "w");
    std::fputs(trackScene().c_str(), f);
    std::fclose(f);
  }
  std::string load() {
    std::string err = engine->loadSceneNow(scenePath);
    if (!err.empty()) return err;
    // Full gas in circles well inside the grid, at a speed where none spins out of it.
    for (CarController* c : engine->activeScene()->findAll<CarController>()) {
      c->topSpeed = 70;
      c->setInputSource(std::make_shared<HeldInput>(VehicleInput{1, 0, 0.6f}));
    }
    for (int i = 0; i < 100; ++i) engine->runFrame();  // settled and under way
    return {};
  }
  ~RaceWorld() {
    engine->shutdown();
    engine.reset();
    std::filesystem::remove(scenePath);
    std::filesystem::remove_all(dataDir);
  }
};

// The whole frame of one step: car controllers, wheels, Bullet's two sub-steps, transforms.
void BM_RaceStep_8Cars_20kTriangles(benchmark::State& state) {
  RaceWorld w;
  if (std::string err = w.load(); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) w.engine->runFrame();
  int grounded = 0;
  for (CarController* c : w.engine->activeScene()->findAll<CarController>())
    for (int i = 0; i < 4; ++i) grounded += c->wheel(i) && c->wheel(i)->isGrounded();
  state.counters["grounded_wheels"] = grounded;  // 32: every car still on the track at the end
  state.counters["cars"] = kCars;
  state.counters["triangles"] = 2.0 * kGrid * kGrid;
}
BENCHMARK(BM_RaceStep_8Cars_20kTriangles)->Unit(benchmark::kMicrosecond);

// The world's step alone, without the frame loop around it.
void BM_WorldStep_8Cars_20kTriangles(benchmark::State& state) {
  RaceWorld w;
  if (std::string err = w.load(); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  PhysicsWorld* world = PhysicsWorld::of(*w.engine->activeScene());
  for (auto _ : state) world->step(0.02f);
}
BENCHMARK(BM_WorldStep_8Cars_20kTriangles)->Unit(benchmark::kMicrosecond);

void BM_Raycast_DownOntoTrack(benchmark::State& state) {
  RaceWorld w;
  if (std::string err = w.load(); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  RaycastHit hit;
  float x = 0;
  int hits = 0;
  for (auto _ : state) {
    x = x > 250 ? -250 : x + 7.3f;
    hits += Physics::raycast({x, 20, 37.0f}, {0, -1, 0}, 40, hit) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast_DownOntoTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lapline

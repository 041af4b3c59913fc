// The real race, headless: a three-lap season race on the fixture track from the countdown's
// release to the end of the race, the player's car driven by the autopilot, with 1, 4 and 8
// cars. Reported as × real time (race clock over wall time, and over this thread's processor
// time, steadier on a busy machine) and as processor milliseconds per simulated second; the
// slope between the car counts is the cost of one car.
//
// 4 cars: the scene as it is (the player and three season opponents). 1 car: the opponents
// switched off before the release. 8 cars: four more opponents from the same template, one
// behind each grid car, released with the others; the opponents' lap volume is switched off so
// that the race still ends at the player's finish, as it does with four.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"

#include "race/CheckpointsLaps.h"
#include "race/EnemyLapCounter.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "BenchWorld.h"

namespace lapline {
namespace {

using bench::threadCpuSeconds;

std::string hex(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct RaceRun {
  double raceSeconds = 0;  // game time from the release to the end
  double wallSeconds = 0;
  double cpuSeconds = 0;   // this thread's processor time: steadier than wall time on a busy machine
  bool playerWon = false;
  uint64_t poses = 0;  // every car's final pose, bit for bit: the same paths give the same value
  std::string error;
};

struct FixtureRace : bench::BenchWorld {
  FixtureRace() : BenchWorld("race_bench", true) {}
  SceneObject* find(const char* path) { return engine->activeScene()->find(path); }

  // FNV-1a over the bits of every car's position and rotation, in scene order.
  uint64_t posesFingerprint() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (CarController* c : engine->activeScene()->findAll<CarController>()) {
      const Vector3 p = c->transform().position();
      const Quaternion q = c->transform().rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    return h;
  }

  // `track`: a scene name of the scene list; empty: the fixture track.
  RaceRun run(int cars, const std::string& track = {}) {
    RaceRun r;
    if (std::string err = engine->sceneList().load(std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
        !err.empty())
      return r.error = err, r;
    // A returning player in a three-lap season race who declines the race-start offer.
    Store::setInt("FirstRace", 1);
    StaticVars::seasonGame = true;
    CheckpointsLaps::totalLaps = 3;
    LoadingScene::sceneNum = 1;
    const std::string scene = track.empty() ? std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/trackfixture.scene.json" : track;
    if (std::string err = engine->loadSceneNow(scene); !err.empty()) return r.error = err, r;
    engine->runFrame();
    SceneObject* decline = find("/Canvas/RaceStartOffer/NoThanks");
    if (!decline || !decline->getComponent<Button>()->click()) return r.error = "no race-start offer", r;
    SceneObject* player = find("/PlayerCar");
    if (!player) return r.error = "no player's car", r;
    std::vector<SceneObject*> extra;
    const char* opponents[] = {"/EnemyCar1", "/EnemyCar2", "/EnemyCar3"};
    if (cars == 1)
      for (const char* p : opponents) find(p)->setActive(false);
    if (cars == 8) {
      find("/EnemyLapVolume")->getComponent<EnemyLapCounter>()->setEnabled(false);
      std::vector<SceneObject*> grid{player};
      for (const char* p : opponents) grid.push_back(find(p));
      for (SceneObject* g : grid) {
        const Transform& t = g->transform();
        SceneObject* o = engine->instantiate(TemplateRef{"race/Opponent"}, t.position() - t.forward() * 9.0f, t.rotation());
        if (!o) return r.error = "no extra opponent", r;
        extra.push_back(o);
      }
    }
    auto* body = player->getComponent<RigidBody>();
    auto* car = player->getComponent<CarController>();
    auto driver = std::make_shared<Autopilot>();
    if (!driver->takeRoute(*engine->activeScene())) return r.error = "no route", r;
    // The countdown, untimed.
    for (int f = 0; f < 60 * 20 && body->constraints != RigidbodyConstraints::None; ++f) engine->runFrame();
    if (body->constraints != RigidbodyConstraints::None) return r.error = "never released", r;
    for (SceneObject* o : extra) o->getComponent<RigidBody>()->constraints = RigidbodyConstraints::None;
    const int64_t start = Time::timeUs();
    auto wall = std::chrono::steady_clock::now();
    const double cpu = threadCpuSeconds();
    car->playerControls()->takeOver(driver);
    for (int f = 0; f < 60 * 600 && Time::timeScale() > 0; ++f) engine->runFrame();
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    r.cpuSeconds = threadCpuSeconds() - cpu;
    r.raceSeconds = static_cast<double>(Time::timeUs() - start) * 1e-6;
    r.playerWon = CheckpointsLaps::hasPlayerWon;
    r.poses = posesFingerprint();
    if (Time::timeScale() > 0) r.error = "the race did not end in ten minutes of race time";
    return r;
  }
};

// Races `cars` cars on `scene` (the fixture when empty) once per iteration and reports the
// race clock and pose fingerprint as the label, and the speed as counters.
void raceAndReport(benchmark::State& state, int cars, const std::string& scene) {
  double race = 0, wall = 0, cpu = 0;
  bool won = true;
  uint64_t poses = 0;
  for (auto _ : state) {
    FixtureRace w;
    RaceRun r = w.run(cars, scene);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    state.SetIterationTime(r.wallSeconds);
    race += r.raceSeconds;
    wall += r.wallSeconds;
    cpu += r.cpuSeconds;
    won = won && r.playerWon;
    poses = r.poses;
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel("race clock " + std::to_string(race / n) + " s, poses " + hex(poses));
  state.counters["race_s"] = race / n;
  state.counters["x_real_time"] = race / wall;
  state.counters["x_real_time_cpu"] = race / cpu;
  state.counters["cpu_ms_per_sim_s"] = 1000.0 * cpu / race;
  state.counters["player_won"] = won;
}

void BM_FixtureRace(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  raceAndReport(state, cars, "");
  state.counters["cars"] = cars;
}
BENCHMARK(BM_FixtureRace)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same four-car race on each real track (their road and terrain are meshes, not boxes):
// `BM_TrackRace/N` races track N. The race clock is printed to the microsecond, so a change that
// must leave the cars' paths alone can be checked against the one before it.
void BM_TrackRace(benchmark::State& state) {
  raceAndReport(state, 4, "Track" + std::to_string(state.range(0)));
}
BENCHMARK(BM_TrackRace)->DenseRange(1, 7)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

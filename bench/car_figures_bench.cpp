// The handling figures of each player car, as counters (not timings): 0–100 km/h, top speed,
// 100–0 km/h braking distance, the speed and radius of a full-lock circle at half throttle,
// the slip angle under a gentle and a full-lock input at 120 km/h (and how far the body
// tips), and a lap of the fixture track (build index 1) on the autopilot from a flying start.
// Run: build/bench/car_figures_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"
#include "app/scenario/Autopilot.h"
#include "BenchWorld.h"

namespace lapline {
namespace {

const char* kCars[] = {"Hatchback", "Rally", "Sports", "Pickup"};

struct World : bench::BenchWorld {
  World() : BenchWorld("car_figures") {}
  Scene& scene() { return *engine->activeScene(); }
  void seconds(double s) {
    for (int i = 0; i < s * 60; ++i) engine->runFrame();
  }
};

void flat(benchmark::State& state) {
  const std::string name = kCars[state.range(0)];
  for (auto _ : state) {
    World w;
    std::string file = w.dataDir + "/flat.scene.json";
    FILE* f = std::fopen(file.c_str(), "w");
    // A long strip of road as a mesh (a huge box gives imprecise wheel rays far from its centre).
    std::fputs(("{\"objects\": [{\"name\": \"Ground\", \"components\": [{\"type\": \"MeshCollider\", \"vertices\": "
                "[[-400, 0, -4000], [400, 0, -4000], [400, 0, 4000], [-400, 0, 4000]], \"triangles\": [0, 2, 1, 0, 3, 2]}]}, "
                "{\"template\": \"cars/" + name + "\", \"name\": \"Car\", \"position\": [0, 0, -3500]}]}")
                   .c_str(),
               f);
    std::fclose(f);
    if (!w.engine->loadSceneNow(file).empty()) return state.SkipWithError("no scene");
    SceneObject* car = w.scene().find("/Car");
    auto* cc = car->getComponent<CarController>();
    w.seconds(1);
    cc->setScriptedInput({1, 0, 0});
    double t = 0, to50 = 0, to100 = 0, top = 0;
    while (t < 60) {
      w.engine->runFrame();
      t += 1.0 / 60;
      if (to50 == 0 && cc->speed >= 50) to50 = t;
      if (to100 == 0 && cc->speed >= 100) to100 = t;
      top = std::max<double>(top, cc->speed);
    }
    // From 100 km/h (coasting down from the top speed first) to a stop.
    cc->setScriptedInput({0, 0, 0});
    while (cc->speed > 100) w.engine->runFrame();
    Vector3 from = car->transform().position();
    cc->setScriptedInput({0, 1, 0});
    while (cc->forwardSpeed() > 0.5f) w.engine->runFrame();
    double brake = Vector3::distance(from, car->transform().position());
    // A gentle steer at 120 km/h: how far the car's heading parts from its path (slip angle).
    cc->setScriptedInput({1, 0, 0});
    while (cc->speed < 120) w.engine->runFrame();
    double slip = 0;
    for (int i = 0; i < 180; ++i) {
      cc->setScriptedInput({0.6f, 0, 0.3f});
      w.engine->runFrame();
      Vector3 v = car->getComponent<RigidBody>()->velocity();
      slip = std::max<double>(slip, Vector3::angle(Vector3(v.x, 0, v.z), car->transform().forward()));
    }
    state.counters["gentle_slip_deg"] = slip;
    // Yanking the wheel to full lock at 120 km/h: the lowest the car's up axis dips (1 upright,
    // 0 on its side) and the largest slip angle.
    double minUp = 1, hardSlip = 0;
    for (int i = 0; i < 180; ++i) {
      cc->setScriptedInput({0.3f, 0, 1});
      w.engine->runFrame();
      minUp = std::min<double>(minUp, car->transform().up().y);
      Vector3 v = car->getComponent<RigidBody>()->velocity();
      if (cc->speed > 10) hardSlip = std::max<double>(hardSlip, Vector3::angle(Vector3(v.x, 0, v.z), car->transform().forward()));
    }
    state.counters["yank_min_up"] = minUp;
    state.counters["yank_slip_deg"] = hardSlip;
    cc->setScriptedInput({0, 1, 0});
    while (cc->speed > 3) w.engine->runFrame();
    // Full lock at half throttle until it settles into its circle.
    cc->setScriptedInput({0.5f, 0, 1});
    w.seconds(12);
    double circleSpeed = cc->speed;
    double yawRate = std::fabs(car->getComponent<RigidBody>()->angularVelocity().y);
    state.counters["to50_s"] = to50;
    state.counters["to100_s"] = to100;
    state.counters["top_kmh"] = top;
    state.counters["brake100_m"] = brake;
    state.counters["circle_kmh"] = circleSpeed;
    state.counters["circle_r_m"] = yawRate > 1e-3 ? circleSpeed / 3.6 / yawRate : 0;
  }
}

void fixtureLap(benchmark::State& state) {
  for (auto _ : state) {
    World w;
    Store::setInt("CurrentVehicle", static_cast<int>(state.range(0)));
    if (!w.engine->sceneList().load(std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json").empty() ||
        !w.engine->loadSceneNow(1).empty())
      return state.SkipWithError("no fixture track");
    w.engine->runFrame();
    Time::setTimeScale(1);
    SceneObject* car = w.scene().find("/PlayerCar");
    if (!car) return state.SkipWithError("no player's car");
    car->getComponent<RigidBody>()->constraints = RigidbodyConstraints::None;
    auto* cc = car->getComponent<CarController>();
    Autopilot driver;
    if (!driver.takeRoute(w.scene())) return state.SkipWithError("no route");
    double t = 0, lapStart = -1, lap = 0;
    int passes = 0, last = driver.nextPoint();
    while (t < 300 && passes < 2) {
      cc->setScriptedInput(driver.drive(*cc));
      w.engine->runFrame();
      t += 1.0 / 60;
      if (driver.nextPoint() == 1 && last != 1) {
        if (++passes == 1) lapStart = t;
        else lap = t - lapStart;
      }
      last = driver.nextPoint();
    }
    state.counters["lap_s"] = lap;
  }
}

BENCHMARK(flat)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fixtureLap)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline

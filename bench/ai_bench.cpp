// The per-step and per-frame cost of the AI drivers and the chase camera on the race fixture
// track: a waypoint-driven car's six steps (up to six ray casts), the node-path driver's frame
// on the player's car, and the chase camera's frame (one line-of-sight ray cast). Each is run
// on its own against the loaded, live track with every car in it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ai/AIControl.h"
#include "ai/AIVehicle.h"
#include "ai/CarEngine.h"
#include "camera/VehicleCamera.h"
#include "platform/core/Time.h"
#include "platform/physics/Wheel.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "BenchWorld.h"

namespace lapline {
namespace {

struct FixtureTrack : bench::BenchWorld {
  CarEngine* waypointCar = nullptr;

  FixtureTrack() : BenchWorld("ai_bench") {}
  std::string load() {
    if (std::string err = engine->sceneList().load(cfgAssets() + "/scenes/scenes.json"); !err.empty()) return err;
    if (std::string err = engine->loadSceneNow(1); !err.empty()) return err;
    engine->runFrame();
    Time::setTimeScale(1);
    // A waypoint-driven car behind the grid, facing the frozen grid cars: its sensors see them.
    SceneObject* car = engine->instantiate(TemplateRef{"cars/Hatchback"}, {-2, 0.05f, -40}, Quaternion::euler(0, 90, 0));
    if (!car) return "no car";
    car->getComponent<CarController>()->setEnabled(false);
    waypointCar = car->addComponent<CarEngine>();
    waypointCar->path.set(engine->activeScene()->find("/Waypoints"));
    const char* names[] = {"FL", "FR", "RL", "RR"};
    Ref<Wheel>* wheels[] = {&waypointCar->FL, &waypointCar->FR, &waypointCar->RL, &waypointCar->RR};
    for (int i = 0; i < 4; ++i) wheels[i]->set(car->findChild("Wheels")->findChild(names[i])->getComponent<Wheel>());
    waypointCar->sensorLength = 30;  // long enough to reach the grid
    waypointCar->sensorHeight = 0.7f;  // rays at the height of the cars' bodies
    for (int i = 0; i < 10; ++i) engine->runFrame();
    return AIControl::CurrentVehicle ? "" : "no player's car";
  }
  static std::string cfgAssets() { return LAPLINE_DEFAULT_ASSETS; }
};

#define LOAD_OR_SKIP(w)                                              \
  FixtureTrack w;                                                    \
  if (std::string err = w.load(); !err.empty()) {                    \
    state.SkipWithError(err.c_str());                                \
    return;                                                          \
  }

void BM_WaypointCarStep(benchmark::State& state) {
  LOAD_OR_SKIP(w);
  for (auto _ : state) w.waypointCar->onPhysicsStep();
  state.counters["avoiding"] = w.waypointCar->avoiding;  // 1: the sensors see the grid
}
BENCHMARK(BM_WaypointCarStep)->Unit(benchmark::kMicrosecond);

void BM_NodePathDriverFrame(benchmark::State& state) {
  LOAD_OR_SKIP(w);
  AIVehicle* driver = AIControl::CurrentVehicle.get()->gameObject().getComponent<AIVehicle>();
  for (auto _ : state) driver->AICarControl();
}
BENCHMARK(BM_NodePathDriverFrame)->Unit(benchmark::kMicrosecond);

void BM_ChaseCameraFrame(benchmark::State& state) {
  LOAD_OR_SKIP(w);
  VehicleCamera* cam = VehicleCamera::manage.get();
  cam->lineOfSightMask.bits = ~0u;  // every layer blocks: the ray cast always runs in full
  for (auto _ : state) cam->onLateFrame();
}
BENCHMARK(BM_ChaseCameraFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lapline

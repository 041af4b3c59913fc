#include "platform/vehiclegame/DrivableCar.h"

#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComponentInputSource.h"
#include "platform/vehiclegame/ControlModeSource.h"
#include "platform/vehiclegame/RaceHudState.h"

namespace lapline {
namespace {

// The countdown holds the car by freezing its body and releases it at "go".
bool released(const CarController& car) {
  RigidBody* body = car.body();
  return body && !hasAny(body->constraints, RigidbodyConstraints::FreezePosition);
}

}  // namespace

AIDriverInput* DrivableCar::aiVehicle() const {
  for (auto& c : gameObject().components())
    if (!c->destroyed())
      if (auto* d = componentCast<AIDriverInput>(c.get())) return d;
  return nullptr;
}

CarController* DrivableCar::controller() const { return getComponent<CarController>(); }

int DrivableCar::slipAngle(const Vector3& forward, const Vector3& velocity) {
  Vector3 v{velocity.x, 0, velocity.z};
  Vector3 f{forward.x, 0, forward.z};
  if (v.magnitude() * 3.6f < kDriftMinSpeed || f.magnitude() < 1e-4f) return 0;
  float a = Vector3::angle(f, v);
  if (a > 90.0f) a = 180.0f - a;  // moving backwards is reversing, not drifting
  return static_cast<int>(std::lround(a));
}

void DrivableCar::chooseDriver(const RaceHudState& hud) {
  if (hud.gameFinished) vehicleMode = VehicleMode::AICar;
  else if (hud.gameStarted) vehicleMode = VehicleMode::Player;
}

// Looked up once per spell of AICar mode, not every step.
std::shared_ptr<VehicleInputSource> DrivableCar::aiSource() {
  if (!aiSource_)
    if (AIDriverInput* driver = aiVehicle())
      aiSource_ = std::make_shared<ComponentInputSource>(*dynamic_cast<Component*>(driver), *driver);
  return aiSource_;
}

// Holds again every step, so whatever else took the car (a script's drive in AICar mode) gives
// it back within one step. The player's controls carry a script's driving themselves.
void DrivableCar::chooseSource(CarController& car, const RaceHudState* hud) {
  std::shared_ptr<VehicleInputSource> want;
  if (vehicleMode == VehicleMode::AICar) {
    // The car drives itself from the start: the player's controls and scripts no longer reach it.
    if (hud && hud->gameStarted) want = aiSource();
  } else {
    aiSource_.reset();
    car.playerControls()->onScreen = controlMode == ControlMode::Mobile;
    want = car.playerControls();
  }
  if (car.inputSource() != want.get()) car.setInputSource(std::move(want));
}

void DrivableCar::reportToHud(CarController& car, RaceHudState& hud) {
  if (!hud.gameStarted && released(car)) hud.gameStarted = true;
  RigidBody* body = car.body();
  hud.driftAmount = body ? slipAngle(transform().forward(), body->velocity()) : 0;
}

void DrivableCar::onPhysicsStep() {
  const ControlModeSource* source = ControlModeSource::current();
  controlMode = source ? source->currentControlMode() : ControlMode::Simple;
  CarController* car = controller();
  if (!car) return;
  speed = car->speed;
  shifting = car->changingGear;
  RaceHudState* hud = RaceHudState::current();
  if (hud) {
    reportToHud(*car, *hud);
    chooseDriver(*hud);
  }
  chooseSource(*car, hud);
}

LAPLINE_REGISTER_TYPE(DrivableCar) {
  type.field("speed", &DrivableCar::speed)
      .field("shifting", &DrivableCar::shifting)
      .field("vehicleMode", &DrivableCar::vehicleMode)
      .field("cameraView", &DrivableCar::cameraView)
      .field("controlMode", &DrivableCar::controlMode);
}

}  // namespace lapline

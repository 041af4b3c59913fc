#include "platform/vehiclegame/DrivableCar.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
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
      if (auto* d = dynamic_cast<AIDriverInput*>(c.get())) return d;
  return nullptr;
}

CarController* DrivableCar::controller() const { return getComponent<CarController>(); }

VehicleInput DrivableCar::aiInput(const AIDriverInput& driver) {
  VehicleInput in;
  in.gas = Mathf::clamp(driver.aiAccel(), 0.0f, 1.0f);
  in.brake = driver.aiBrake() ? 1.0f : Mathf::clamp(-driver.aiAccel(), 0.0f, 1.0f);
  in.steer = Mathf::clamp(driver.aiSteer(), -1.0f, 1.0f);
  return in;
}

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

void DrivableCar::feedController(CarController& car, const RaceHudState* hud) {
  if (vehicleMode == VehicleMode::AICar) {
    // The car drives itself: the player's controls and scripts no longer reach it.
    car.usePlayerInput = false;
    car.clearScriptedInput();
    const AIDriverInput* driver = aiVehicle();
    car.setInput(driver && hud && hud->gameStarted ? aiInput(*driver) : VehicleInput{});
    return;
  }
  if (controlMode == ControlMode::Mobile) {
    car.usePlayerInput = true;
  } else {
    car.usePlayerInput = false;
    car.setInput(DesktopDriving::read());
  }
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
  feedController(*car, hud);
}

LAPLINE_REGISTER_TYPE(DrivableCar) {
  type.field("speed", &DrivableCar::speed)
      .field("shifting", &DrivableCar::shifting)
      .field("vehicleMode", &DrivableCar::vehicleMode)
      .field("cameraView", &DrivableCar::cameraView)
      .field("controlMode", &DrivableCar::controlMode);
}

}  // namespace lapline

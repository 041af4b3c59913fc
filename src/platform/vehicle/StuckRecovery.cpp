/*
 * Counts the time a car is kept at a crawl under gas, then overrides its inputs with a timed
 * reverse.
 */
#include "platform/vehicle/StuckRecovery.h"

#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

bool StuckRecovery::apply(const CarController& car, VehicleInput& in, float dt, float stuckTime, float reverseTime) {
  if (reversingFor_ > 0) {
    reversingFor_ -= dt;
    in = VehicleInput{};
    in.brake = 1;  // the brake at a crawl is reverse
    in.steer = lastSteer_ > 0 ? -1.0f : 1.0f;
    return true;
  }
  RigidBody* rb = car.body();
  const bool canMove =
      car.isActiveAndEnabled() && car.engineRunning && rb && rb->constraints == RigidbodyConstraints::None;
  if (canMove && in.gas > 0 && std::fabs(car.forwardSpeed()) < 3.0f) stuckFor_ += dt;
  else stuckFor_ = 0;
  // Not updated while backing out, so the steering stays to one side throughout.
  lastSteer_ = in.steer;
  if (stuckFor_ < stuckTime) return false;
  stuckFor_ = 0;
  // Backing out begins with the next call; this step keeps the driver's inputs.
  reversingFor_ = reverseTime;
  return false;
}

}  // namespace lapline

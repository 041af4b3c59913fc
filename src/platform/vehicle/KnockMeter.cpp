/*
 * Finds each car's change of velocity by subtracting the one its previous call stored.
 */
#include "platform/vehicle/KnockMeter.h"

namespace lapline {

Vector3 KnockMeter::measure(const CarController* car, const Vector3& velocity) {
  // A known car's old velocity stays in place here, ready for the subtraction.
  auto [it, fresh] = last_.try_emplace(car, velocity);
  Vector3 change = fresh ? Vector3::zero() : velocity - it->second;
  it->second = velocity;
  return change;
}

}  // namespace lapline

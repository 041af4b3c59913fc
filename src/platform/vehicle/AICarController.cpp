#include "platform/vehicle/AICarController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WaypointSource.h"

namespace lapline {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBrakingDecel = 6.0f;  // m/s² the driver plans to brake with before a corner

Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }
}  // namespace

void AICarController::onCreate() {
  if (auto* source = scene().findFirst<WaypointSource>()) useWaypoints(*source);
}

void AICarController::useWaypoints(const WaypointSource& source) {
  waypoints_.clear();
  for (SceneObject* o : source.waypointList()) waypoints_.emplace_back(o);
  currentWaypoint = 0;
}

SceneObject* AICarController::waypoint(int i) const {
  const int n = static_cast<int>(waypoints_.size());
  return n ? waypoints_[((i % n) + n) % n].get() : nullptr;
}

// Passes every waypoint that is close, or close and already behind the car; wrapping past the
// last one completes a lap.
void AICarController::advance(const Vector3& position) {
  const int n = static_cast<int>(waypoints_.size());
  for (int guard = 0; guard < n; ++guard) {
    SceneObject* w = waypoint(currentWaypoint);
    if (w) {
      Vector3 to = flat(w->transform().position() - position);
      float d = to.magnitude();
      bool behind = Vector3::dot(to, flat(transform().forward())) < 0;
      if (d > nextWaypointDistance && !(behind && d < 2 * nextWaypointDistance)) return;
    }
    if (++currentWaypoint >= n) currentWaypoint = 0, ++lap;
  }
}

// The fastest speed (km/h) from which the car can still slow down for every corner within
// `lookAhead` of the path ahead.
float AICarController::cornerLimit(const Vector3& position, const Vector3& forward) const {
  float limit = maxSpeed;
  Vector3 from = position, heading = flat(forward).normalized();
  float travelled = 0;
  const int n = static_cast<int>(waypoints_.size());
  for (int k = 0; k < n && travelled < lookAhead; ++k) {
    SceneObject* a = waypoint(currentWaypoint + k);
    SceneObject* b = waypoint(currentWaypoint + k + 1);
    if (!a || !b) break;
    Vector3 pa = a->transform().position(), pb = b->transform().position();
    Vector3 in = flat(pa - from), out = flat(pb - pa);
    travelled += in.magnitude();
    if (k == 0 && in.sqrMagnitude() > 1e-4f) heading = in.normalized();
    if (out.sqrMagnitude() < 1e-4f) continue;
    float turn = Vector3::angle(in.sqrMagnitude() > 1e-4f ? in : heading, out);
    float corner = maxSpeed + (cornerSpeed - maxSpeed) * std::clamp(turn / 90.0f, 0.0f, 1.5f);
    corner = std::max(corner, 20.0f);
    float v = corner / 3.6f;
    float reachable = std::sqrt(v * v + 2 * kBrakingDecel * travelled) * 3.6f;
    limit = std::min(limit, reachable);
    from = pa;
  }
  return limit;
}

void AICarController::onPhysicsStep() {
  if (waypoints_.empty()) return;
  auto* car = gameObject().getComponent<CarController>();
  if (!car) return;
  const Vector3 pos = transform().position();
  advance(pos);
  SceneObject* target = waypoint(currentWaypoint);
  if (!target) {
    ++currentWaypoint;
    return;
  }
  Vector3 local = transform().inverseTransformDirection(target->transform().position() - pos);
  float heading = std::atan2(local.x, local.z);
  VehicleInput in;
  in.steer = std::clamp(heading * steerGain, -1.0f, 1.0f);
  // Pointed well away from the waypoint: slow to turn round.
  float headingLimit = maxSpeed * std::clamp(1.0f - std::fabs(heading) / (kPi * 0.5f), 0.25f, 1.0f);
  targetSpeed = std::min(cornerLimit(pos, transform().forward()), headingLimit);
  const float speed = car->forwardSpeed();
  if (speed < targetSpeed) in.gas = std::clamp((targetSpeed - speed) / 10.0f, 0.3f, 1.0f);
  else if (speed > targetSpeed + 4.0f) in.brake = std::clamp((speed - targetSpeed) / 25.0f, 0.2f, 1.0f);
  car->setInput(in);
}

LAPLINE_REGISTER_TYPE(AICarController) {
  type.field("nextWaypointDistance", &AICarController::nextWaypointDistance)
      .field("maxSpeed", &AICarController::maxSpeed)
      .field("cornerSpeed", &AICarController::cornerSpeed)
      .field("lookAhead", &AICarController::lookAhead)
      .field("steerGain", &AICarController::steerGain)
      .field("currentWaypoint", &AICarController::currentWaypoint)
      .field("lap", &AICarController::lap)
      .field("targetSpeed", &AICarController::targetSpeed);
}

}  // namespace lapline

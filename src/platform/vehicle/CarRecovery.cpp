/*
 * Puts a car back on its wheels when it has lain tipped over too long, has stood stuck under gas,
 * or a recovery is requested. The physics step runs the timers: a tipped car is set upright where
 * it is, while a stuck car or a request goes to the nearest clear spot on the waypoint line. Both
 * ways end in the same placement, which stops the car and restarts the timers. Requests have a
 * cooldown of their own, which automatic recoveries neither check nor restart.
 */
#include "platform/vehicle/CarRecovery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WaypointSource.h"

namespace lapline {

namespace {
// 0.35 corresponds to a tilt of about 70 degrees.
constexpr float kFlippedUp = 0.35f;     // cos of the tilt beyond which the car lies on its side
constexpr float kLift = 0.6f;           // m above the ground a put-back car is dropped from
constexpr float kThrottleOpen = 0.1f;   // gas input that counts as wanting to go

// Yaw-only rotation facing `forward` flattened onto the ground; `fallback` when it is vertical.
Quaternion level(Vector3 forward, const Vector3& fallback) {
  forward.y = 0;
  if (forward.sqrMagnitude() < 1e-4f) forward = Vector3(fallback.x, 0, fallback.z);
  // Reached when both directions are close to vertical; lookRotation still needs a direction with
  // some length.
  if (forward.sqrMagnitude() < 1e-4f) forward = Vector3::forward();
  return Quaternion::lookRotation(forward.normalized(), Vector3::up());
}
}  // namespace

// A car whose body is absent, disabled, fully frozen or kinematic is being held in place, so it
// gathers no time and requests are ignored.
bool CarRecovery::racing() const {
  const RigidBody* rb = gameObject().getComponent<RigidBody>();
  return rb && rb->enabled() && rb->constraints != RigidbodyConstraints::FreezeAll && !rb->isKinematic;
}

void CarRecovery::onFrame() {
  CarController* car = gameObject().getComponent<CarController>();
  // Checking usePlayerInput keeps one key press from also recovering the computer-driven cars.
  if (car && car->usePlayerInput && Input::getKeyDown(KeyCode::R)) RecoverNow();
}

void CarRecovery::RecoverNow() {
  if (!racing() || sinceRequest_ < requestCooldown) return;
  // Restarted only by an accepted request, so pressing again too early does not lengthen the wait.
  sinceRequest_ = 0;
  backOnRoad();
}

void CarRecovery::onPhysicsStep() {
  const float dt = Time::physicsStepTime();
  // Counted before the racing check, so the cooldown also runs out while the car is held.
  sinceRequest_ += dt;
  if (!racing()) {
    flippedFor = stuckFor = 0;
    return;
  }
  RigidBody* rb = gameObject().getComponent<RigidBody>();
  const float kmh = rb->velocity().magnitude() * 3.6f;
  // The dot product of the two up axes is the cosine of the tilt. One step above the limit resets
  // the time, so only an unbroken spell counts.
  flippedFor = Vector3::dot(transform().up(), Vector3::up()) < kFlippedUp ? flippedFor + dt : 0;
  // Tested before the stuck timer: a car that is both is turned upright on the spot and not moved
  // to the line.
  if (flippedFor >= flippedTime) {
    upright();
    return;
  }
  CarController* car = gameObject().getComponent<CarController>();
  bool wantsToGo = car && car->enabled() && car->engineRunning && car->input.gas > kThrottleOpen;
  stuckFor = wantsToGo && kmh < stuckSpeed ? stuckFor + dt : 0;
  if (stuckFor >= stuckTime) backOnRoad();
}

void CarRecovery::place(const Vector3& position, const Quaternion& rotation) {
  if (RigidBody* rb = gameObject().getComponent<RigidBody>()) {
    rb->setVelocity(Vector3::zero());
    rb->setAngularVelocity(Vector3::zero());
  }
  transform().setPosition(position);
  transform().setRotation(rotation);
  // Without this reset the same spell would trigger another recovery on the next step.
  flippedFor = stuckFor = 0;
  ++recoveries;
}

void CarRecovery::upright() {
  Vector3 at = transform().position();
  RaycastHit hit;
  // The ground under the car, ignoring the car itself (the ray starts inside its colliders).
  if (Physics::raycast(at + Vector3(0, 3, 0), Vector3::down(), 10, hit)) at.y = hit.point.y;
  // A car standing on its nose has no level heading, but its up axis is then close to level and
  // serves instead. If the ray found no ground, the car's own height is used.
  place(at + Vector3(0, kLift, 0), level(transform().forward(), transform().up()));
}

bool CarRecovery::spotIsClear(const Vector3& spot) const {
  for (CarController* other : gameObject().scene()->findAll<CarController>()) {
    SceneObject& o = other->gameObject();
    if (&o == &gameObject()) continue;
    if (Vector3::distance(o.transform().position(), spot) < clearance) return false;
  }
  return true;
}

void CarRecovery::backOnRoad() {
  WaypointSource* line = gameObject().scene()->findFirst<WaypointSource>();
  std::vector<Vector3> pts;
  if (line)
    for (SceneObject* w : line->waypointList())
      if (w) pts.push_back(w->transform().position());
  if (pts.size() < 2) {
    Log::warning("CarRecovery on " + gameObject().path() + ": the scene has no racing line; the car is put back on its wheels where it stands");
    upright();
    return;
  }
  // The nearest point on the closed line and the direction of its segment.
  const Vector3 at = transform().position();
  float best = std::numeric_limits<float>::max();
  size_t seg = 0;
  float segT = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vector3 a = pts[i], b = pts[(i + 1) % pts.size()];
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Projects the car onto the segment and clamps to its ends: from (0,0,0) to (10,0,0), a car at
    // (4,0,3) gives t = 0.4 and a squared distance of 9. Two waypoints on one spot give 0 instead
    // of a division by 0.
    float t = len2 > 1e-6f ? std::clamp(Vector3::dot(at - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    float d = (a + ab * t - at).sqrMagnitude();
    if (d < best) best = d, seg = i, segT = t;
  }
  // Walk forward along the line until the spot is clear of other cars (at most one lap).
  float total = 0;
  std::vector<float> lengths(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) total += lengths[i] = Vector3::distance(pts[i], pts[(i + 1) % pts.size()]);
  // At least 1 m, so the walk moves on even with a clearance of 0.
  const float step = std::max(1.0f, clearance * 0.5f);
  Vector3 spot, dir;
  for (float walked = 0; walked < total; walked += step) {
    Vector3 a = pts[seg], b = pts[(seg + 1) % pts.size()];
    spot = Vector3::lerpUnclamped(a, b, segT);
    dir = (b - a).normalized();
    // If no spot tried is clear, the last one is used.
    if (spotIsClear(spot)) break;
    // Spends one step across as many segments as it takes. With a step of 4 m at 0.8 of a 10 m
    // segment, 2 m finish it and the other 2 m go into the next.
    float left = step;
    while (left > 0) {
      float rest = (1 - segT) * lengths[seg];
      if (rest > left) {
        segT += lengths[seg] > 0 ? left / lengths[seg] : 1;
        left = 0;
      } else {
        left -= rest;
        seg = (seg + 1) % pts.size();
        segT = 0;
      }
    }
  }
  RaycastHit hit;
  // Looks from 5 m above the line to 15 m below it; on a miss the line's own height is kept.
  if (Physics::raycast(spot + Vector3(0, 5, 0), Vector3::down(), 20, hit)) spot.y = hit.point.y;
  place(spot + Vector3(0, kLift, 0), level(dir, transform().forward()));
}

LAPLINE_REGISTER_TYPE(CarRecovery) {
  type.field("flippedTime", &CarRecovery::flippedTime)
      .field("stuckTime", &CarRecovery::stuckTime)
      .field("stuckSpeed", &CarRecovery::stuckSpeed)
      .field("clearance", &CarRecovery::clearance)
      .field("requestCooldown", &CarRecovery::requestCooldown)
      .field("flippedFor", &CarRecovery::flippedFor)
      .field("stuckFor", &CarRecovery::stuckFor)
      .field("recoveries", &CarRecovery::recoveries)
      .op("RecoverNow", &CarRecovery::RecoverNow);
}

}  // namespace lapline

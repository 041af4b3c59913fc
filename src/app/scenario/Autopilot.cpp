#include "app/scenario/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WaypointSource.h"

namespace lapline {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBrakingDecel = 4.0f;  // m/s² planned for slowing before a corner

Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }

// The race rules' checkpoints, read through the registry so the app needs no game header.
std::vector<SceneObject*> checkpoints(Scene& scene) {
  std::vector<SceneObject*> out;
  const TypeInfo* type = TypeRegistry::get().findType("CheckpointsLaps");
  Component* rules = type ? scene.findByType(type) : nullptr;
  if (!rules) return out;
  for (const auto& path : TypeRegistry::readField(*rules, "checkPoints"))
    if (path.is_string())
      if (SceneObject* o = scene.find(path.get<std::string>())) out.push_back(o);
  return out;
}

}  // namespace

bool Autopilot::takeRoute(Scene& scene) {
  route_.clear();
  next_ = 0;
  started_ = false;
  recovery_ = StuckRecovery{};
  cars_.clear();
  carsAge_ = 1e9f;
  offset_ = 0;
  std::vector<SceneObject*> points;
  if (auto* source = scene.findFirst<WaypointSource>()) points = source->waypointList();
  if (points.empty()) points = checkpoints(scene);
  for (SceneObject* o : points)
    if (o) route_.emplace_back(o);
  room_.reset(route_.size());
  return !route_.empty();
}

SceneObject* Autopilot::point(int i) const {
  const int n = static_cast<int>(route_.size());
  return n ? route_[((i % n) + n) % n].get() : nullptr;
}

// The nearest point in front of the car (the first of the route when none is).
int Autopilot::nearestAhead(const Vector3& position, const Vector3& forward) const {
  int best = 0;
  float bestDistance = INFINITY;
  for (int i = 0; i < static_cast<int>(route_.size()); ++i) {
    SceneObject* p = point(i);
    if (!p) continue;
    const Vector3 to = flat(p->transform().position() - position);
    if (Vector3::dot(to, flat(forward)) > 0 && to.magnitude() < bestDistance) best = i, bestDistance = to.magnitude();
  }
  return best;
}

// Passes every point reached, or close and already behind the car.
void Autopilot::advance(const Vector3& position, const Vector3& forward) {
  const int n = static_cast<int>(route_.size());
  for (int guard = 0; guard < n; ++guard) {
    SceneObject* p = point(next_);
    if (p) {
      const Vector3 to = flat(p->transform().position() - position);
      const bool behind = Vector3::dot(to, flat(forward)) < 0;
      if (to.magnitude() > reachDistance && !(behind && to.magnitude() < 2 * reachDistance)) return;
    }
    next_ = (next_ + 1) % n;
  }
}

// Heading change at point i of the route, degrees.
float Autopilot::turnAt(int i) const {
  SceneObject *a = point(i - 1), *b = point(i), *c = point(i + 1);
  if (!a || !b || !c) return 0;
  const Vector3 in = flat(b->transform().position() - a->transform().position());
  const Vector3 out = flat(c->transform().position() - b->transform().position());
  return in.sqrMagnitude() < 1e-4f || out.sqrMagnitude() < 1e-4f ? 0 : Vector3::angle(in, out);
}

// The fastest speed (km/h) from which the car can still slow down for every corner ahead. A
// corner's speed comes from the whole turn within `cornerLength` after its first point, so a
// rounded corner of several small turns counts as one.
float Autopilot::cornerLimit(const Vector3& position) const {
  constexpr float kCornerLength = 30.0f;
  const int n = static_cast<int>(route_.size());
  float limit = topSpeed, travelled = 0;
  Vector3 from = position;
  for (int k = 0; k < n && travelled < lookAhead; ++k) {
    SceneObject* a = point(next_ + k);
    if (!a) break;
    travelled += flat(a->transform().position() - from).magnitude();
    from = a->transform().position();
    float turn = 0, span = 0;
    for (int j = k; j < k + n && span < kCornerLength; ++j) {
      turn += turnAt(next_ + j);
      SceneObject *p = point(next_ + j), *q = point(next_ + j + 1);
      if (p && q) span += flat(q->transform().position() - p->transform().position()).magnitude();
    }
    const float corner = (topSpeed + (cornerSpeed - topSpeed) * std::clamp(turn / 90.0f, 0.0f, 1.0f)) / 3.6f;
    limit = std::min(limit, std::sqrt(corner * corner + 2 * kBrakingDecel * travelled) * 3.6f);
  }
  return limit;
}

// A slower car close ahead in the way: aim past it on the side away from it where the road has
// room, else on the other side; beside it, hold the line taken; then back onto the route. The
// line never leaves the road and moves sideways at 2 m/s at most.
void Autopilot::steerRound(const CarController& car, float dt) {
  constexpr float kHalfLane = 2.3f;   // m: a car closer than this sideways is in the way
  constexpr float kWidest = 5.0f;     // m off the route at most
  constexpr float kSight = 60.0f;     // m ahead in which it watches the cars
  carsAge_ += dt;
  if (carsAge_ > 1.0f) {
    carsAge_ = 0;
    cars_.clear();
    for (CarController* c : car.scene().findAll<CarController>())
      if (c != &car) cars_.emplace_back(&c->gameObject());
  }
  const Vector3 pos = car.transform().position();
  const Vector3 fwd = flat(car.transform().forward()).normalized();
  const Vector3 right{fwd.z, 0, -fwd.x};
  const float speed = car.forwardSpeed();
  float lo, hi;
  room_.range(route_, next_ - 1, kWidest + RoadRoom::kCarHalfWidth, RoadRoom::kCarHalfWidth, lo, hi);
  lo = std::max(lo, -kWidest), hi = std::min(hi, kWidest);
  float want = 0;
  for (const auto& h : cars_) {
    SceneObject* o = h.get();
    if (!o || !o->activeInHierarchy()) continue;
    const Vector3 rel = flat(o->transform().position() - pos);
    const float x = Vector3::dot(rel, right), z = Vector3::dot(rel, fwd);
    if (z > -3.0f && z < 4.5f && std::fabs(x) < kHalfLane + 1.0f) {
      want = offset_;
      break;
    }
    if (z <= 0 || z > kSight || std::fabs(x) > kHalfLane) continue;
    auto* rb = o->getComponent<RigidBody>();
    if (rb && Vector3::dot(rb->velocity(), fwd) * 3.6f > speed - 1.0f) continue;
    const float theirs = x + offset_, side = x > 0 ? -1.0f : 1.0f;
    const float away = theirs + side * (kHalfLane + 0.4f), other = theirs - side * (kHalfLane + 0.4f);
    if (away >= lo && away <= hi) want = away;
    else if (other >= lo && other <= hi) want = other;
  }
  want = std::clamp(want, lo, hi);
  offset_ += std::clamp(want - offset_, -2.0f * dt, 2.0f * dt);
}

VehicleInput Autopilot::drive(const CarController& car) {
  VehicleInput in;
  const Transform& t = car.transform();
  if (!started_) next_ = nearestAhead(t.position(), t.forward()), started_ = true;
  advance(t.position(), t.forward());
  SceneObject* target = point(next_);
  if (!target) return in;
  steerRound(car, Time::physicsStepTime());
  Vector3 local = t.inverseTransformDirection(target->transform().position() - t.position());
  local.x += offset_;
  const float heading = std::atan2(local.x, local.z);
  in.steer = std::clamp(heading * steerGain, -1.0f, 1.0f);
  const float turnLimit = topSpeed * std::clamp(1.0f - std::fabs(heading) / (kPi * 0.5f), 0.25f, 1.0f);
  const float wanted = std::min(cornerLimit(t.position()), turnLimit);
  const float speed = car.forwardSpeed();
  if (speed < wanted) in.gas = std::clamp((wanted - speed) / 10.0f, 0.3f, 1.0f);
  else if (speed > wanted + 4.0f) in.brake = std::clamp((speed - wanted) / 25.0f, 0.2f, 1.0f);
  recovery_.apply(car, in, Time::physicsStepTime(), stuckTime, reverseTime);
  return in;
}

}  // namespace lapline

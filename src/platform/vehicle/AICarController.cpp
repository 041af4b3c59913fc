#include "platform/vehicle/AICarController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComponentInputSource.h"
#include "platform/vehicle/WaypointSource.h"

namespace lapline {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBrakingDecel = 6.0f;  // m/s² the driver plans to brake with before a corner
constexpr float kG = 9.81f;
constexpr float kMaxWait = 3.0f;  // s behind a standing car before going round it

Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }
}  // namespace

void AICarController::onCreate() {
  if (auto* source = scene().findFirst<WaypointSource>()) useWaypoints(*source);
  if (auto* car = gameObject().getComponent<CarController>())
    car->setInputSource(std::make_shared<ComponentInputSource>(*this, *this));
}

void AICarController::useWaypoints(const WaypointSource& source) {
  waypoints_.clear();
  for (SceneObject* o : source.waypointList()) waypoints_.emplace_back(o);
  room_.reset(waypoints_.size());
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
// `lookAhead` of the path ahead. Each waypoint's turn is read as an arc of the path polygon:
// radius ≈ the shorter neighbouring segment over the turn angle.
namespace {

// Bit for bit: equal inputs give the corner's speed exactly as it was worked out.
bool same(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

float AICarController::cornerLimit(const Vector3& position, bool remembering) const {
  float limit = maxSpeed;
  const int n = static_cast<int>(waypoints_.size());
  if (n < 3) return limit;
  if (corners_.size() != waypoints_.size()) corners_.assign(waypoints_.size(), Corner{});
  float travelled = 0;
  Vector3 from = position;
  for (int k = 0; k < n && travelled < lookAhead; ++k) {
    SceneObject* prev = waypoint(currentWaypoint + k - 1);
    SceneObject* a = waypoint(currentWaypoint + k);
    SceneObject* b = waypoint(currentWaypoint + k + 1);
    if (!prev || !a || !b) break;
    Vector3 pa = a->transform().position();
    travelled += flat(pa - from).magnitude();
    from = pa;
    const Vector3 pp = prev->transform().position(), pb = b->transform().position();
    Corner& c = corners_[static_cast<size_t>((((currentWaypoint + k) % n) + n) % n)];
    if (!remembering || !c.known || c.objects[0] != prev || c.objects[1] != a || c.objects[2] != b ||
        !same(c.at[0], pp) || !same(c.at[1], pa) || !same(c.at[2], pb) || !same(c.grip, cornerGrip) ||
        !same(c.minSpeed, minCornerSpeed)) {
      c = Corner{{prev, a, b}, {pp, pa, pb}, cornerGrip, minCornerSpeed, true, false, 0};
      Vector3 in = flat(pa - pp), out = flat(pb - pa);
      if (in.sqrMagnitude() >= 1e-4f && out.sqrMagnitude() >= 1e-4f) {
        float turn = Vector3::angle(in, out) * kPi / 180.0f;
        float radius = std::min(in.magnitude(), out.magnitude()) / std::max(turn, 1e-3f);
        c.speed = std::max(std::sqrt(cornerGrip * kG * radius), minCornerSpeed / 3.6f);
        c.sharp = true;
      }
    }
    if (!c.sharp) continue;
    const float v = c.speed;
    limit = std::min(limit, std::sqrt(v * v + 2 * kBrakingDecel * travelled) * 3.6f);
  }
  return limit;
}

// The speed limit (km/h) the cars ahead allow, and the line offset wanted to pass or to keep
// clear. Positions are read in this car's frame: x to the right, z ahead, both flat.
float AICarController::traffic(float speed, bool mayPass, float& wantOffset) {
  constexpr float kHalfLane = 2.3f;  // m: a car closer than this sideways is in the way
  const float dt = Time::physicsStepTime();
  carsAge_ += dt;
  if (carsAge_ > 1.0f) {
    carsAge_ = 0;
    if (carsVersion_ != scene().version()) {
      carsVersion_ = scene().version();
      cars_.clear();
      for (CarController* c : scene().findAll<CarController>())
        if (&c->gameObject() != &gameObject()) cars_.emplace_back(&c->gameObject());
    }
  }
  const Vector3 pos = transform().position();
  const Vector3 fwd = flat(transform().forward()).normalized();
  const Vector3 right{fwd.z, 0, -fwd.x};
  struct Seen { float x, z, speed; };
  std::vector<Seen> seen;
  for (const auto& h : cars_) {
    SceneObject* o = h.get();
    if (!o || !o->activeInHierarchy()) continue;
    const Vector3 rel = flat(o->transform().position() - pos);
    const float x = Vector3::dot(rel, right), z = Vector3::dot(rel, fwd);
    if (z < -8.0f || z > sightDistance || std::fabs(x) > 9.0f) continue;
    auto* rb = o->getComponent<RigidBody>();
    seen.push_back({x, z, rb ? Vector3::dot(rb->velocity(), fwd) * 3.6f : 0.0f});
  }
  float limit = maxSpeed;
  wantOffset = 0;
  // Going round a car that has stood in the way for a while may take the verge; otherwise the
  // driver keeps to the road.
  float lo, hi;
  room_.range(waypoints_, currentWaypoint - 1, passingOffset + 2.5f + RoadRoom::kCarHalfWidth, RoadRoom::kCarHalfWidth, lo, hi);
  const bool goingRound = waitingFor_ >= kMaxWait;
  if (goingRound) lo = -1e9f, hi = 1e9f;
  // Offsets along the waypoint line: this car is about `lineOffset` off it, so another car
  // seen `x` to the side is about `x + lineOffset` off it.
  auto clear = [&](float offset) {
    for (const Seen& c : seen)
      if (std::fabs(c.x + lineOffset - offset) < kHalfLane && c.z > -6.0f && c.z < 14.0f) return false;
    return true;
  };
  for (const Seen& c : seen) {
    if (c.z > 0 && std::fabs(c.x) < kHalfLane && (c.speed < speed - 3.0f || c.z < carGap * 2)) {
      // Pass on the side away from it, if that line is on the road and free.
      const float side = c.x > 0 ? -1.0f : 1.0f;
      const float pass = c.x + lineOffset + side * (kHalfLane + 0.4f);
      const float room = goingRound ? passingOffset + 2.5f : passingOffset;
      if ((mayPass || goingRound) && std::fabs(pass) <= room && pass >= lo && pass <= hi && clear(pass)) {
        if (std::fabs(pass) > std::fabs(wantOffset)) wantOffset = pass;
      } else if (waitingFor_ < kMaxWait || c.speed > 2.0f) {
        // No room: follow, at a speed from which it can still stop at the gap behind it.
        const float v = std::max(0.0f, c.speed) / 3.6f;
        limit = std::min(limit, std::sqrt(v * v + 2 * kBrakingDecel * std::max(0.0f, c.z - carGap)) * 3.6f);
      }
    } else if (std::fabs(c.z) < 4.5f && std::fabs(c.x) < kHalfLane + 1.0f) {
      // Alongside: edge away from it.
      const float away = lineOffset - (c.x > 0 ? 1.0f : -1.0f) * (kHalfLane + 1.0f - std::fabs(c.x));
      wantOffset = std::clamp(away, std::max(lo, -passingOffset), std::min(hi, passingOffset));
    }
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
  const float speed = car->forwardSpeed();
  float wantOffset = 0;
  // Passes only where the way ahead is near straight: the line sits at the road's edge in a
  // corner, where moving off it would leave the road.
  const float corner = cornerLimit(pos);
  const float trafficLimit = traffic(speed, corner >= 0.85f * maxSpeed, wantOffset);
  const float ease = 1.5f * Time::physicsStepTime();  // m/s of sideways line change
  lineOffset += std::clamp(wantOffset - lineOffset, -ease, ease);
  Vector3 local = transform().inverseTransformDirection(target->transform().position() - pos);
  local.x += lineOffset;
  float heading = std::atan2(local.x, local.z);
  VehicleInput in;
  in.steer = std::clamp(heading * steerGain, -1.0f, 1.0f);
  // Pointed well away from the waypoint: slow to turn round.
  float headingLimit = maxSpeed * std::clamp(1.0f - std::fabs(heading) / (kPi * 0.5f), 0.25f, 1.0f);
  targetSpeed = std::min({corner, headingLimit, trafficLimit});
  if (speed < targetSpeed) in.gas = std::clamp((targetSpeed - speed) / 10.0f, 0.3f, 1.0f);
  else if (speed > targetSpeed + 4.0f) in.brake = std::clamp((speed - targetSpeed) / 25.0f, 0.2f, 1.0f);
  // Waiting behind a car that stands: hold the handbrake (the brake at a crawl would reverse),
  // but not for ever: after a few seconds the driver goes round it, wider, as it can.
  const bool waiting = trafficLimit < 2.0f && speed < 6.0f;
  waitingFor_ = waiting ? waitingFor_ + Time::physicsStepTime() : 0.0f;
  if (waiting && waitingFor_ < kMaxWait) in.gas = 0, in.brake = 0, in.handbrake = 1;
  recovery_.apply(*car, in, Time::physicsStepTime(), stuckTime, reverseTime);
  input_ = in;
}

LAPLINE_REGISTER_TYPE(AICarController) {
  type.field("nextWaypointDistance", &AICarController::nextWaypointDistance)
      .field("maxSpeed", &AICarController::maxSpeed)
      .field("cornerGrip", &AICarController::cornerGrip)
      .field("minCornerSpeed", &AICarController::minCornerSpeed)
      .field("lookAhead", &AICarController::lookAhead)
      .field("steerGain", &AICarController::steerGain)
      .field("stuckTime", &AICarController::stuckTime)
      .field("reverseTime", &AICarController::reverseTime)
      .field("sightDistance", &AICarController::sightDistance)
      .field("passingOffset", &AICarController::passingOffset)
      .field("carGap", &AICarController::carGap)
      .field("lineOffset", &AICarController::lineOffset)
      .field("currentWaypoint", &AICarController::currentWaypoint)
      .field("lap", &AICarController::lap)
      .field("targetSpeed", &AICarController::targetSpeed);
}

}  // namespace lapline

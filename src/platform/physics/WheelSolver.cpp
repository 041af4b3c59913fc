#include "platform/physics/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/physics/Wheel.h"

namespace lapline {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRollingResistance = 0.012f;  // of the load, against the rolling direction
constexpr float kRollInfluence = 0.35f;       // lateral forces act this far down from the centre of mass
// Share of the sideways sliding that one grounded wheel takes out per sub-step.
constexpr float kLateralStiffness = 0.9f;
}  // namespace

void WheelSolver::preTick(btDynamicsWorld* world, btScalar dt) {
  static_cast<WheelSolver*>(world->getWorldUserInfo())->solve(dt);
}

void WheelSolver::solve(float dt) {
  for (auto& [rb, b] : world_.bodies)
    if (b->body && !b->wheels.empty() && !rb->isKinematic) solveBody(*b, dt);
}

void WheelSolver::solveBody(BodyState& b, float dt) {
  bool driven = false;
  for (Wheel* w : b.wheels) driven = driven || w->motorTorque != 0;
  if (driven) b.body->activate();
  if (!b.body->isActive()) return;
  // Ground first, so each wheel knows how many share the body's sideways grip.
  int grounded = 0;
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    Wheel& w = *b.wheels[i];
    const btTransform& T = b.body->getWorldTransform();
    btVector3 up = T.getBasis() * btVector3(0, 1, 0);
    btVector3 mount = T * b.wheelMounts[i];
    float reach = std::max(0.0f, w.suspensionDistance) + std::max(0.01f, w.radius);
    PhysicsWorld::Impl::RayResult r;
    w.grounded_ = world_.castRay(mount, mount - up * reach, &b, r);
    if (w.grounded_) {
      float dist = r.fraction * reach;
      w.length_ = std::clamp(dist - w.radius, 0.0f, std::max(0.0f, w.suspensionDistance));
      w.hit_.point = fromBt(mount - up * dist);
      w.hit_.normal = fromBt(r.normal);
      w.hit_.collider = r.collider;
      ++grounded;
    } else {
      w.length_ = std::max(0.0f, w.suspensionDistance);
      w.hit_ = WheelHit{};
    }
  }
  // Every wheel works from the body's motion at the start of the sub-step and the pushes are
  // applied together, so no wheel is favoured by the order it is solved in.
  pushes_.clear();
  for (size_t i = 0; i < b.wheels.size(); ++i) solveWheel(b, i, grounded, dt, pushes_);
  for (const Push& p : pushes_) b.body->applyImpulse(p.impulse, p.at);
}

void WheelSolver::solveWheel(BodyState& b, size_t i, int groundedCount, float dt, std::vector<Push>& pushes) {
  Wheel& w = *b.wheels[i];
  btRigidBody& body = *b.body;
  const float radius = std::max(0.01f, w.radius);
  const float spinInertia = 0.5f * std::max(w.mass, 0.1f) * radius * radius;
  if (!w.grounded_) {
    float omega = w.rpm_ * 2 * kPi / 60;
    omega += w.motorTorque / spinInertia * dt;
    float brake = std::max(0.0f, w.brakeTorque) / spinInertia * dt;
    omega = std::fabs(omega) <= brake ? 0 : omega - std::copysign(brake, omega);
    omega *= 0.998f;
    w.rpm_ = omega * 60 / (2 * kPi);
    w.spinDegrees_ = std::fmod(w.spinDegrees_ + omega * dt * 180 / kPi, 360.0f);
    return;
  }
  const btTransform& T = body.getWorldTransform();
  const btVector3 up = T.getBasis() * btVector3(0, 1, 0);
  const btVector3 n = toBt(w.hit_.normal);
  const btVector3 contact = toBt(w.hit_.point);
  const btVector3 rel = contact - body.getCenterOfMassPosition();
  const btVector3 v = body.getVelocityInLocalPoint(rel);

  // Suspension: spring on the compression, damper on the compression speed.
  float compression = std::max(0.0f, w.suspensionDistance) - w.length_;
  float closing = -v.dot(up);
  float load = std::max(0.0f, w.suspensionSpring * compression + w.suspensionDamper * closing);
  pushes.push_back({up * (load * dt), rel});
  w.hit_.force = load;

  // Tyre frame: the body's forward turned by the steer angle, laid on the ground.
  btVector3 fwd = T.getBasis() * btVector3(0, 0, 1);
  fwd = fwd.rotate(up, w.steerAngle * kPi / 180);
  fwd = (fwd - n * fwd.dot(n));
  if (fwd.length2() < 1e-8f) return;
  fwd.normalize();
  btVector3 side = n.cross(fwd).normalized();
  const float vLong = v.dot(fwd), vLat = v.dot(side);

  // Along: drive, rolling resistance and brakes (which stop the wheel but never push it back).
  float denomLong = body.computeImpulseDenominator(contact, fwd);
  float stop = denomLong > 0 ? -vLong / denomLong : 0;
  float jLong = w.motorTorque / radius * dt;
  float resist = (kRollingResistance * load + std::max(0.0f, w.brakeTorque) / radius) * dt;
  float toStop = stop - jLong;
  jLong += std::copysign(std::min(resist, std::fabs(toStop)), toStop);
  // Across: take out a share of the sliding.
  float denomLat = body.computeImpulseDenominator(contact, side);
  float jLat = denomLat > 0 ? -vLat / denomLat * kLateralStiffness / std::max(1, groundedCount) : 0;
  // Friction ellipse: grip times load bounds the tyre's total push.
  float maxLong = std::max(0.0f, w.forwardGrip) * load * dt, maxLat = std::max(0.0f, w.sidewaysGrip) * load * dt;
  float ex = maxLong > 0 ? jLong / maxLong : (jLong != 0 ? 1e9f : 0);
  float ey = maxLat > 0 ? jLat / maxLat : (jLat != 0 ? 1e9f : 0);
  float e = std::sqrt(ex * ex + ey * ey);
  bool sliding = e > 1;
  if (sliding) jLong /= e, jLat /= e;
  btVector3 latPoint = rel - up * (rel.dot(up) * (1 - kRollInfluence));
  pushes.push_back({fwd * jLong, rel});
  pushes.push_back({side * jLat, latPoint});

  // Spin: rolling with the ground; a driven wheel that breaks loose spins up.
  float omega = vLong / radius;
  if (sliding && w.motorTorque != 0) omega += w.motorTorque / spinInertia * dt * 0.5f;
  w.rpm_ = omega * 60 / (2 * kPi);
  w.spinDegrees_ = std::fmod(w.spinDegrees_ + omega * dt * 180 / kPi, 360.0f);
  w.hit_.forwardSlip = sliding ? omega * radius - vLong : 0;
  w.hit_.sidewaysSlip = vLat;
}

}  // namespace lapline

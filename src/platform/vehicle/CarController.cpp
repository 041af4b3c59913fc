/*
 * Each physics step turns one set of driver inputs into wheel torques, steer angles and body
 * forces. The step measures the speed, takes and clamps the inputs, picks the gear, then steers,
 * drives and brakes the wheels, and last adds the anti-roll and air drag forces. The order
 * matters: the gearbox decides the gear and the drive cut that the torque calculation reads, and
 * both work from the inputs stored just before. Wheels come from set references or from those
 * found below the car on creation.
 */
#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/HeldInput.h"

namespace lapline {

namespace {
constexpr float kAirDrag = 0.42f;      // N per (m/s)²: ½ρ·Cd·A of a small car
// Also the speed forward that takes the car out of reverse, and the speed backwards beyond which
// gas brakes first.
constexpr float kStandstill = 2.0f;    // km/h below which the brake pedal selects reverse
constexpr float kLowestGearTorque = 0.4f;  // share of first gear's torque left in top gear
}  // namespace

void CarController::onCreate() {
  std::vector<Wheel*> below;
  for (SceneObject* o : gameObject().descendants())
    if (Wheel* w = o->getComponent<Wheel>()) below.push_back(w);
  // Extra wheels beyond the first four are ignored and missing ones become null, which the users
  // of wheel() check for.
  for (size_t i = 0; i < 4; ++i) found_[i].set(i < below.size() ? below[i] : nullptr);
  // A source set before creation is kept; the player's controls only fill an empty place.
  if (usePlayerInput && !source_) source_ = playerControls_;
}

// Updates the held input in place if one is already in charge, otherwise puts a new one over the
// player's controls. The car's source becomes those controls and stays so after clearing, so a
// computer driver must be set again.
void CarController::setScriptedInput(const VehicleInput& in) {
  auto* held = dynamic_cast<HeldInput*>(playerControls_->script());
  if (held) held->input = in;
  else playerControls_->takeOver(std::make_shared<HeldInput>(in));
  source_ = playerControls_;
}

Wheel* CarController::wheel(int i) const {
  const Ref<Wheel>* refs[4] = {&wheelFL, &wheelFR, &wheelRL, &wheelRR};
  if (i < 0 || i > 3) return nullptr;
  // A set reference decides alone: if its wheel cannot be had, the wheel found on creation is not
  // used instead.
  if (refs[i]->isSet()) return refs[i]->tryGet();
  return found_[i].get();
}

RigidBody* CarController::body() const { return gameObject().getComponentInParent<RigidBody>(); }

float CarController::forwardSpeed() const {
  // The dot product keeps only the motion along the car's nose, and 3.6 turns m/s into km/h: 10
  // m/s straight back gives -36.
  RigidBody* rb = body();
  return rb ? Vector3::dot(rb->velocity(), transform().forward()) * 3.6f : 0.0f;
}

// The wheels keep the last torques written to them, so they are cleared here once the physics step
// no longer does it. A gear change under way is dropped, while the gear and steer angle stay.
void CarController::onDisable() {
  for (int i = 0; i < 4; ++i)
    if (Wheel* w = wheel(i)) w->motorTorque = 0, w->brakeTorque = 0;
  changingGear = false;
  shiftTimer_ = 0;
}

void CarController::onPhysicsStep() {
  const float dt = Time::physicsStepTime();
  RigidBody* rb = body();
  speed = rb ? rb->velocity().magnitude() * 3.6f : 0.0f;
  takeInput();
  updateGearbox(dt);
  applySteer(dt);
  applyDrive();
  if (rb && antiRoll > 0) applyAntiRoll(*rb);
  if (rb) {
    Vector3 v = rb->velocity();
    // Drag grows with the square of the speed and points against the motion: at 40 m/s it is 0.42
    // × 1600 = 672 N.
    rb->addForce(v * (-kAirDrag * v.magnitude()));
  }
}

void CarController::takeInput() {
  VehicleInput in = source_ ? source_->read(*this) : VehicleInput{};
  in.gas = std::clamp(in.gas, 0.0f, 1.0f);
  in.brake = std::clamp(in.brake, 0.0f, 1.0f);
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  in.handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
  in.boost = std::clamp(in.boost, 0.0f, 1.0f);
  // Stored only after clamping, so the gearbox, steering and drive, and other components that read
  // it, see values within range.
  input = in;
}

// Automatic box: each gear spans an equal share of the top speed; a change cuts the drive for
// `shiftTime`. The brake pedal at a stand-still selects reverse, the gas pedal forward again.
void CarController::updateGearbox(float dt) {
  // Counted down before the reverse check returns, so a change that has begun still ends when
  // reverse is selected.
  if (changingGear) {
    shiftTimer_ -= dt;
    if (shiftTimer_ <= 0) changingGear = false;
  }
  const float fwd = forwardSpeed();
  const int n = std::max(1, gears);
  const float span = std::max(topSpeed, 1.0f) / n;
  // Gas must be exactly 0, so with both pedals down the car is not put into reverse. Once
  // reversing, letting go of both pedals keeps the gear at -1.
  if (input.brake > 0 && input.gas == 0 && fwd < kStandstill) {
    currentGear = -1;
    return;
  }
  if (currentGear <= 0) {
    if (input.gas > 0 || fwd > kStandstill) currentGear = 1;
    else return;
  }
  int wanted = currentGear;
  // The thresholds for going up and down lie apart so the box does not hunt between two gears.
  // With 44 km/h per gear, second changes up above 85.4 km/h, and third changes back only below
  // 70.4.
  if (currentGear < n && fwd > span * currentGear * 0.97f) wanted = currentGear + 1;
  else if (currentGear > 1 && fwd < span * (currentGear - 1) * 0.8f) wanted = currentGear - 1;
  // One gear at a time, and not during a change: a wanted gear waits until the timer has run out.
  // A shiftTime of 0 changes without cutting the drive.
  if (wanted != currentGear && !changingGear) {
    currentGear = wanted;
    changingGear = shiftTime > 0;
    shiftTimer_ = shiftTime;
  }
}

float CarController::gearTorqueFactor() const {
  const int n = std::max(1, gears);
  if (n == 1 || currentGear <= 1) return 1.0f;
  // Falls evenly from 1 in first gear to 0.4 in top: third of five gives 1 - 0.6 × 2/4 = 0.7. The
  // single-gear case returns earlier because it would divide by 0.
  return 1.0f - (1.0f - kLowestGearTorque) * static_cast<float>(currentGear - 1) / static_cast<float>(n - 1);
}

void CarController::applySteer(float dt) {
  float t = std::clamp(speed / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
  // The steering lock shrinks evenly with speed: 35 degrees at rest and 10 at a top speed of 220
  // km/h give 22.5 at 110.
  float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
  float target = input.steer * lock;
  // The rate is based on the full lock at rest, so the wheels turn equally fast at any speed: 4 ×
  // 35 = 140 degrees per second, or 2.8 in a step of 0.02 s.
  float step = std::max(steerSpeed, 0.0f) * maxSteerAngle * dt;
  // Lands on the target when it is within one step, which avoids swinging back and forth across
  // it.
  steer_ = std::fabs(target - steer_) <= step ? target : steer_ + std::copysign(step, target - steer_);
  for (int i = 0; i < 2; ++i)
    if (Wheel* w = wheel(i)) w->steerAngle = steer_;
}

void CarController::applyDrive() {
  const float fwd = forwardSpeed();
  float motor = 0, brake = 0;
  if (currentGear == -1) {
    // In reverse the brake pedal is the throttle, so the brake torque stays 0 and only the
    // handbrake can slow the wheels. Drive stops at maxReverseSpeed.
    if (fwd > -maxReverseSpeed) motor = -reverseTorque * input.brake;
  } else {
    if (fwd < topSpeed && !changingGear) motor = maxMotorTorque * gearTorqueFactor() * input.gas;
    // Boost blends the factor from 1 to boostTorque: half boost with 1.5 gives 1.25.
    motor *= 1.0f + (boostTorque - 1.0f) * input.boost;
    brake = maxBrakeTorque * input.brake;
    // Gas while still rolling backwards brakes first.
    if (fwd < -kStandstill && input.gas > 0) brake = std::max(brake, maxBrakeTorque * input.gas), motor = 0;
  }
  if (!engineRunning) motor = 0;
  // At least one of the two is true for every drive type, so drivenCount is 2 or 4 and the
  // division below cannot meet 0.
  const bool front = driveType != DriveType::RearWheels, rear = driveType != DriveType::FrontWheels;
  const int drivenCount = (front ? 2 : 0) + (rear ? 2 : 0);
  // Torque per driven wheel is given for a two-wheel drive; four driven wheels share it.
  const float share = 2.0f / static_cast<float>(drivenCount);
  for (int i = 0; i < 4; ++i) {
    Wheel* w = wheel(i);
    if (!w) continue;
    bool isFront = i < 2;
    // Wheels that are not driven are written as 0 too, so a change of driveType leaves no old
    // torque behind.
    w->motorTorque = (isFront ? front : rear) ? motor * share * assistFactor(*w) : 0.0f;
    // Rear wheels get 70% of the pedal's torque, plus the handbrake: 2500 N·m in front means 1750
    // behind.
    w->brakeTorque = brake * (isFront ? 1.0f : 0.7f) + (isFront ? 0.0f : handbrakeTorque * input.handbrake);
  }
}

float CarController::assistFactor(const Wheel& w) const {
  WheelHit hit;
  if (tractionAssist <= 0 || !w.getGroundHit(hit)) return 1.0f;
  // m/s of slip the assist lets through before it starts to cut, and over which it cuts fully.
  constexpr float kSpinFree = 1.0f, kSpinRange = 3.0f, kSlideFree = 1.5f, kSlideRange = 4.0f;
  float spin = std::clamp((std::fabs(hit.forwardSlip) - kSpinFree) / kSpinRange, 0.0f, 1.0f);
  float slide = std::clamp((std::fabs(hit.sidewaysSlip) - kSlideFree) / kSlideRange, 0.0f, 1.0f);
  // The worse of spin and slide counts, not their sum. With an assist of 0.8, 2.5 m/s of spin and
  // no slide give 1 - 0.8 × 0.5 = 0.6 of the torque. A wheel off the ground is not cut.
  return 1.0f - std::clamp(tractionAssist, 0.0f, 1.0f) * std::max(spin, slide);
}

void CarController::applyAntiRoll(RigidBody& rb) {
  const Vector3 up = transform().up();
  for (int axle = 0; axle < 2; ++axle) {
    Wheel* l = wheel(axle * 2);
    Wheel* r = wheel(axle * 2 + 1);
    if (!l || !r || !l->enabled() || !r->enabled()) continue;
    // Extension of each spring, 0 (fully compressed) … 1 (hanging free).
    auto extension = [](const Wheel& w) {
      return w.isGrounded() && w.suspensionDistance > 0 ? w.suspensionLength() / w.suspensionDistance : 1.0f;
    };
    float diff = extension(*l) - extension(*r);
    // The mean of spring times travel over both sides, scaled by antiRoll. Since the extensions
    // differ by at most 1 when each lies between 0 and 1, this is also the largest force the bar
    // applies.
    float stiffness = std::clamp(antiRoll, 0.0f, 1.0f) * 0.5f * (l->suspensionSpring * l->suspensionDistance +
                                                                  r->suspensionSpring * r->suspensionDistance);
    float force = diff * stiffness;
    // The more extended side is pulled down, the more compressed one pushed up: the bar only
    // acts through wheels that touch the ground.
    if (l->isGrounded()) rb.addForceAtPosition(up * -force, l->transform().position());
    if (r->isGrounded()) rb.addForceAtPosition(up * force, r->transform().position());
  }
}

// The four input properties have setters that do nothing, since the inputs are replaced from the
// source each step.
LAPLINE_REGISTER_TYPE(CarController) {
  type.field("wheelFL", &CarController::wheelFL)
      .field("wheelFR", &CarController::wheelFR)
      .field("wheelRL", &CarController::wheelRL)
      .field("wheelRR", &CarController::wheelRR)
      .field("engineRunning", &CarController::engineRunning)
      .field("usePlayerInput", &CarController::usePlayerInput)
      .field("driveType", &CarController::driveType)
      .field("maxMotorTorque", &CarController::maxMotorTorque).atLeast(0, "N·m")
      .field("maxBrakeTorque", &CarController::maxBrakeTorque).atLeast(0, "N·m")
      .field("handbrakeTorque", &CarController::handbrakeTorque).atLeast(0, "N·m")
      .field("reverseTorque", &CarController::reverseTorque).atLeast(0, "N·m")
      .field("maxSteerAngle", &CarController::maxSteerAngle).range(0, 90, "degrees")
      .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle).range(0, 90, "degrees")
      .field("steerSpeed", &CarController::steerSpeed).atLeast(0)
      .field("topSpeed", &CarController::topSpeed).atLeast(0, "km/h")
      .field("maxReverseSpeed", &CarController::maxReverseSpeed).atLeast(0, "km/h")
      .field("gears", &CarController::gears).range(1, 10)
      .field("shiftTime", &CarController::shiftTime).atLeast(0, "s")
      .field("boostTorque", &CarController::boostTorque)
      .field("antiRoll", &CarController::antiRoll)
      .field("tractionAssist", &CarController::tractionAssist)
      .field("speed", &CarController::speed)
      .field("currentGear", &CarController::currentGear)
      .field("changingGear", &CarController::changingGear)
      .property<float>("gasInput", [](const CarController& c) { return c.input.gas; }, [](CarController&, const float&) {})
      .property<float>("brakeInput", [](const CarController& c) { return c.input.brake; }, [](CarController&, const float&) {})
      .property<float>("steerInput", [](const CarController& c) { return c.input.steer; }, [](CarController&, const float&) {})
      .property<float>("handbrakeInput", [](const CarController& c) { return c.input.handbrake; },
                       [](CarController&, const float&) {});
}

}  // namespace lapline

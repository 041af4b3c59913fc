#include "platform/vehicle/DesktopDriving.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleSettings.h"

namespace lapline {

namespace {

// Moves a key axis toward `target` (0 or ±1) at the settings' rates; it snaps to 0 first when
// the direction flips, as a player expects when swapping from left to right.
float ramp(float value, float target, float dt) {
  if (target != 0 && value * target < 0) value = 0;
  if (target != 0) return std::clamp(value + target * VehicleSettings::buttonSensitivity * dt, -1.0f, 1.0f);
  float fall = VehicleSettings::buttonGravity * dt;
  return std::fabs(value) <= fall ? 0.0f : value - std::copysign(fall, value);
}

// The stick past its dead zone, rescaled to 0 … ±1; 0 inside it.
float stickSteer(float stick) {
  const float dz = DesktopDriving::kStickDeadZone;
  float past = std::fabs(stick) - dz;
  return past <= 0 ? 0.0f : std::copysign(std::min(1.0f, past / (1 - dz)), stick);
}

float held(KeyCode a, KeyCode b) { return Input::getKey(a) || Input::getKey(b) ? 1.0f : 0.0f; }

}  // namespace

float DesktopDriving::steerReach(float speedKmh) {
  float t = std::clamp((speedKmh - kFullReachSpeed) / (kLowReachSpeed - kFullReachSpeed), 0.0f, 1.0f);
  return 1.0f + (kReachAtSpeed - 1.0f) * t;
}

VehicleInput DesktopDriving::read(float speedKmh) {
  if (frame_ != Time::frameCount()) {
    frame_ = Time::frameCount();
    const float dt = Time::frameTime();
    state_.gas = ramp(state_.gas, held(KeyCode::Up, KeyCode::W), dt);
    state_.brake = ramp(state_.brake, held(KeyCode::Down, KeyCode::S), dt);
    state_.steer = ramp(state_.steer, held(KeyCode::Right, KeyCode::D) - held(KeyCode::Left, KeyCode::A), dt);
    state_.handbrake = ramp(state_.handbrake, Input::getKey(KeyCode::Space) ? 1.0f : 0.0f, dt);
    state_.boost = Input::getKey(KeyCode::LeftShift) ? 1.0f : 0.0f;
    last_ = state_;
    // The triggers are analogue already: the stronger of key and trigger counts.
    last_.gas = std::max(state_.gas, Input::gamepadGas());
    last_.brake = std::max(state_.brake, Input::gamepadBrake());
    // A stick off centre steers in place of the keys; the keys' ramp goes on underneath.
    if (float stick = stickSteer(Input::gamepadStickX()); stick != 0) last_.steer = stick;
  }
  VehicleInput out = last_;
  out.steer *= steerReach(speedKmh);
  return out;
}

void DesktopDriving::reset() {
  state_ = last_ = VehicleInput{};
  frame_ = ~0ull;
}

}  // namespace lapline

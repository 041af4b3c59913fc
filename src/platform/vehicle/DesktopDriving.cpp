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

constexpr float kStickDeadZone = 0.15f;

float held(KeyCode a, KeyCode b) { return Input::getKey(a) || Input::getKey(b) ? 1.0f : 0.0f; }

}  // namespace

VehicleInput DesktopDriving::read() {
  if (frame_ == Time::frameCount()) return last_;
  frame_ = Time::frameCount();
  const float dt = Time::realFrameTime();
  state_.gas = ramp(state_.gas, held(KeyCode::Up, KeyCode::W), dt);
  state_.brake = ramp(state_.brake, held(KeyCode::Down, KeyCode::S), dt);
  // The triggers are analogue already: the stronger of key and trigger counts.
  float gas = state_.gas, brake = state_.brake;
  state_.steer = ramp(state_.steer, held(KeyCode::Right, KeyCode::D) - held(KeyCode::Left, KeyCode::A), dt);
  // A stick pushed past its dead zone steers directly: it is already an analogue axis.
  if (float stick = Input::gamepadStickX(); std::fabs(stick) > kStickDeadZone) state_.steer = stick;
  state_.handbrake = ramp(state_.handbrake, Input::getKey(KeyCode::Space) ? 1.0f : 0.0f, dt);
  state_.boost = Input::getKey(KeyCode::LeftShift) ? 1.0f : 0.0f;
  VehicleInput out = state_;
  out.gas = std::max(gas, Input::gamepadGas());
  out.brake = std::max(brake, Input::gamepadBrake());
  last_ = out;
  return out;
}

void DesktopDriving::reset() {
  state_ = last_ = VehicleInput{};
  frame_ = ~0ull;
}

}  // namespace lapline

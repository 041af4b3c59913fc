#pragma once
#include <memory>

#include "platform/physics/Wheel.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Ref.h"
#include "platform/vehicle/PlayerControls.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

class RigidBody;

// Which wheels the engine drives.
enum class DriveType { FrontWheels, RearWheels, AllWheels };
}  // namespace lapline
LAPLINE_ENUM_NAMES(lapline::DriveType, {"FrontWheels", lapline::DriveType::FrontWheels},
                   {"RearWheels", lapline::DriveType::RearWheels}, {"AllWheels", lapline::DriveType::AllWheels});
namespace lapline {

// The vehicle package's car: turns gas, brake, steer and handbrake inputs into motor torque,
// brake torque and front steering on its four wheels, through an automatic gearbox. It alone
// sets the wheels' torques and steer angles. Disabled, it leaves the wheels unpowered and
// unbraked. Each physics step it reads its one input source: the player's controls, a computer
// driver, or none (no input at all).
class CarController : public Component {
 public:
  // Wheels; unset ones are found among the wheels below the car in the order FL, FR, RL, RR.
  Ref<Wheel> wheelFL, wheelFR, wheelRL, wheelRR;

  bool engineRunning = true;
  bool usePlayerInput = false;       // driven by this car's player's controls from creation
  DriveType driveType = DriveType::RearWheels;
  float maxMotorTorque = 900.0f;     // N·m at each driven wheel in first gear, full gas
  float maxBrakeTorque = 2500.0f;    // N·m at each wheel, full brake
  float handbrakeTorque = 5000.0f;   // N·m at each rear wheel
  float reverseTorque = 500.0f;      // N·m at each driven wheel when reversing
  float maxSteerAngle = 35.0f;       // degrees at a stand-still
  float highSpeedSteerAngle = 10.0f; // degrees at top speed
  float steerSpeed = 4.0f;           // how fast the wheels follow the steer input, full turns per second
  float topSpeed = 220.0f;           // km/h
  float maxReverseSpeed = 30.0f;     // km/h
  int gears = 5;
  float shiftTime = 0.25f;           // s without drive while a gear change is under way
  float boostTorque = 1.5f;          // torque factor at full boost
  // Anti-roll bars: each axle's left and right springs are coupled with this share of their
  // stiffness, so the body leans less in corners and a kerb under one wheel does not tip it.
  float antiRoll = 0.0f;             // 0 (none) … 1
  // Traction assist: a driven wheel that spins or slides sideways gets less torque, so a
  // floored throttle out of a corner gives a slide the player can hold instead of a spin.
  float tractionAssist = 0.0f;       // 0 (none) … 1 (cuts the torque of a sliding wheel away)

  // Outputs.
  float speed = 0;         // km/h, ≥ 0
  int currentGear = 1;     // 1..gears, -1 reversing, 0 neutral
  bool changingGear = false;
  VehicleInput input;      // the inputs of the latest step

  // Who drives the car from the next step on; null: nobody (every input 0).
  void setInputSource(std::shared_ptr<VehicleInputSource> source) { source_ = std::move(source); }
  VehicleInputSource* inputSource() const { return source_.get(); }
  // This car's player's controls, whether or not they drive it now.
  const std::shared_ptr<PlayerControls>& playerControls() const { return playerControls_; }
  // Shorthands for tests, benchmarks and scripts: held inputs take over the player's controls,
  // which then drive the car, until cleared (the controls go back to the player).
  void setScriptedInput(const VehicleInput& in);
  void clearScriptedInput() { playerControls_->letGo(); }
  bool hasScriptedInput() const { return playerControls_->script() != nullptr; }

  // Speed along the car's forward axis, km/h, negative backwards.
  float forwardSpeed() const;
  RigidBody* body() const;
  // The four wheels in the order FL, FR, RL, RR (null where missing).
  Wheel* wheel(int i) const;

  void onCreate() override;
  void onDisable() override;
  void onPhysicsStep() override;

 private:
  void takeInput();
  void updateGearbox(float dt);
  void applySteer(float dt);
  void applyDrive();
  void applyAntiRoll(RigidBody& rb);
  float assistFactor(const Wheel& w) const;
  float gearTorqueFactor() const;

  std::shared_ptr<PlayerControls> playerControls_ = std::make_shared<PlayerControls>();
  std::shared_ptr<VehicleInputSource> source_;
  Handle<Wheel> found_[4];  // the wheels below the car, for unset references
  float shiftTimer_ = 0;
  float steer_ = 0;
};

}  // namespace lapline

#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widget.h"
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

class PedalInput;
class SteeringWheel;

// The on-screen driving controls of a race scene: one pedal slot each for gas, brake, steer
// left, steer right, handbrake and boost (a slot names the pedal widget's object; an empty
// slot reads 0), the steering wheel widget and the device tilt, laid out every frame by the
// shared settings' two steering flags. On the desktop the keyboard and a gamepad feed the same
// inputs in every scheme, keys through their ramps. While enabled they are the player's input
// (PlayerInput), sampled by the player's car at each physics step.
class OnScreenControls : public Component {
 public:
  Ref<SceneObject> gasPedal, brakePedal, leftPedal, rightPedal, handbrakePedal, boostPedal;
  Ref<SceneObject> steeringWheel;  // the object with the SteeringWheel widget
  bool useKeyboard = true;         // desktop keys and gamepad feed the inputs too

  // The inputs of the latest sample (a car's physics step, and every frame after the layout).
  VehicleInput current;

  // The combined input now, for a car going at `speedKmh`.
  VehicleInput sample(float speedKmh);

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void layout();
  float pedal(const Ref<SceneObject>& slot) const;
  UiRect brakeHome_;  // the brake pedal's own place while it stands in for the left button
  bool brakeMoved_ = false;
  float lastSpeed_ = 0;  // km/h, of the car that sampled last
};

}  // namespace lapline

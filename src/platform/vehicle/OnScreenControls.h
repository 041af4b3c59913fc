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
// inputs. The combined input is the player's input (PlayerInput), read by the car controllers
// that take the player's input.
class OnScreenControls : public Component {
 public:
  Ref<SceneObject> gasPedal, brakePedal, leftPedal, rightPedal, handbrakePedal, boostPedal;
  Ref<SceneObject> steeringWheel;  // the object with the SteeringWheel widget
  bool useKeyboard = true;         // desktop keys and gamepad feed the inputs too

  // The inputs of the latest frame.
  VehicleInput current;

  void onDisable() override;
  void onFrame() override;

 private:
  void layout();
  float pedal(const Ref<SceneObject>& slot) const;
  UiRect brakeHome_;  // the brake pedal's own place while it stands in for the left button
  bool brakeMoved_ = false;
};

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehiclegame/AIDriverInput.h"
#include "platform/vehiclegame/CameraView.h"
#include "platform/vehiclegame/ControlMode.h"
#include "platform/vehiclegame/VehicleMode.h"

namespace lapline {

class CarController;
class RaceHudState;

// The vehicle game package's car, on the player's car beside the vehicle physics package's
// CarController. Every physics step it chooses who drives (AICar while the race HUD's
// `gameFinished` is set, Player in a started race that is not finished), feeds that driver's
// inputs to the controller, and reports speed, gear shifting and slip to the race HUD.
class DrivableCar : public Component {
 public:
  // Outputs, refreshed every physics step from the controller.
  float speed = 0;        // km/h, as the controller reports it (never negative)
  bool shifting = false;  // true while a gear change is under way
  VehicleMode vehicleMode = VehicleMode::Player;
  // How the chase camera looks at this car; the race manager hands it to the camera.
  CameraView cameraView;
  // The input scheme read from the scene's race manager in the latest step (Simple when the
  // scene has none).
  ControlMode controlMode = ControlMode::Simple;

  // Below this speed (km/h) the car counts as not sliding.
  static constexpr float kDriftMinSpeed = 10.0f;

  // The AI driver on the same object, or null.
  AIDriverInput* aiVehicle() const;
  CarController* controller() const;

  void onPhysicsStep() override;

  // The controller's inputs for an AI driver's steering, throttle and brake.
  static VehicleInput aiInput(const AIDriverInput& driver);
  // Whole degrees (0..90) between where the car points and where it moves on the ground;
  // 0 below kDriftMinSpeed. Reversing straight back counts as 0.
  static int slipAngle(const Vector3& forward, const Vector3& velocity);

 private:
  void chooseDriver(const RaceHudState& hud);
  void feedController(CarController& car, const RaceHudState* hud);
  void reportToHud(CarController& car, RaceHudState& hud);
};

}  // namespace lapline

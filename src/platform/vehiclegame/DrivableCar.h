#pragma once
#include <memory>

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
// `gameFinished` is set, Player in a started race that is not finished), gives the controller
// that driver as its input source when the choice changes (the AI driver on the car, the
// player's controls on screen or on the keys, nobody before the start in AICar mode), and
// reports speed, gear shifting and slip to the race HUD.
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

  // Whole degrees (0..90) between where the car points and where it moves on the ground;
  // 0 below kDriftMinSpeed. Reversing straight back counts as 0.
  static int slipAngle(const Vector3& forward, const Vector3& velocity);

 private:
  void chooseDriver(const RaceHudState& hud);
  void chooseSource(CarController& car, const RaceHudState* hud);
  std::shared_ptr<VehicleInputSource> aiSource();

  std::shared_ptr<VehicleInputSource> aiSource_;  // the AI driver found when AICar mode began
  void reportToHud(CarController& car, RaceHudState& hud);
};

}  // namespace lapline

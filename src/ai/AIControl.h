#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/vehiclegame/ControlModeSource.h"

namespace lapline {

class DrivableCar;

// The race manager of a race scene: publishes itself, creates the player's chosen car at the
// start point on its first frame, points the car at the first node of the node path, and
// hands the car and its camera settings to the chase camera.
class AIControl : public Behaviour, public ControlModeSource {
 public:
  // The race manager of the current scene; written on creation.
  static inline Handle<AIControl> manage;
  // The player's car created by the race manager.
  static inline Handle<DrivableCar> CurrentVehicle;

  ControlMode controlMode = ControlMode::Simple;  // the player's car reads it every physics step
  Ref<SceneObject> firstAINode;  // first node of the node path; node laps count on reaching it
  Ref<SceneObject> startPoint;   // where the player's car is created; the lap latch also reads it
  // The selectable cars, indexed by the stored car number "CurrentVehicle".
  std::vector<TemplateRef> CarsTemplates;

  void onCreate() override;
  void onFirstFrame() override;
  ControlMode currentControlMode() const override { return controlMode; }

  // The entry of CarsTemplates for a stored car number: a number outside the list takes the
  // first car (with a warning), so the player always gets a car. -1 when the list is empty.
  int templateIndexFor(int storedNumber) const;

 private:
  SceneObject* spawnPlayerCar();
  void handToCamera(SceneObject& car, DrivableCar& drivable);
};

}  // namespace lapline

#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

// The start countdown: three, two, one, go, as delayed calls in game time from its first frame
// (so it stands still while the time scale is 0). At 5 s it releases every car at once, starts
// the opponents' car controllers and brings up the driving controls.
class Counter : public Behaviour {
 public:
  Ref<SceneObject> Three, Two, One, GO;  // the countdown images, inactive at the start
  Ref<CarController> enemyCar1, enemyCar2, enemyCar3;  // the season opponents
  Ref<CarController> playerCar;   // only its rigid body is touched here
  Ref<CarController> oneVoneCar;  // the one-against-one opponent
  Ref<SceneObject> OneVsOneEngine;  // the one-against-one opponent whose body is released
  Ref<SceneObject> ControlsPanel;   // the on-screen driving controls, inactive at the start
  Ref<SceneObject> CounterPanel;    // the panel that holds the countdown

  // Game seconds after the first frame at which each step runs.
  static constexpr float kThreeAt = 1.0f, kTwoAt = 2.0f, kOneAt = 3.0f, kGoAt = 4.5f, kStartAt = 5.0f;
  static constexpr float kHidePanelAfterStart = 3.0f;

  void onFirstFrame() override;
  void StartThree();
  void StartTwo();
  void StartOne();
  void Go();
  void StartEngine();
  void HidePanel();
};

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace lapline {

// The vehicle game package's race HUD: one per race scene, published as the singleton when
// it is created, so nothing of one race leaks into the next. Its flags are read and written by
// field; it draws its indicators (wrong way, brake warning, lap times of the player's car)
// with the immediate-mode GUI.
class RaceHudState : public Component {
 public:
  // Set by the package's car (DrivableCar) in the first physics step in which the player's
  // car may move: the race's countdown holds the car frozen and releases it at "go", so the
  // lap clock starts exactly when the race does, and the game's countdown needs no knowledge
  // of this package.
  bool gameStarted = false;
  // The package's own pause flag. Nothing in our game sets it: the race HUD pauses through
  // the time scale and leaves this flag alone, so the chase camera's pause blur stays off
  // behind the pause menu. Scenes and scripts may still set it.
  bool gamePaused = false;
  // Set by the node-path driver when the player's car completes its first node lap; while it
  // is set the package drives the car itself (AICar mode).
  bool gameFinished = false;
  // Rewritten every frame by the node-path driver of the player's car.
  bool carWrongWay = false;
  bool carBrakeWarning = false;
  // Set every physics step by the package's car: the player's car's slip angle, whole degrees
  // between where it points and where it moves (0 below walking pace), so the chase camera
  // can blur a real drift. The package computes it because it alone knows the car's body.
  int driftAmount = 0;

  // The race HUD of the current scene, or null.
  static RaceHudState* current() { return instance_.get(); }

  void onCreate() override;
  void onGui() override;

 private:
  static inline Handle<RaceHudState> instance_;
};

}  // namespace lapline

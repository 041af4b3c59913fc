#pragma once
#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/vehiclegame/AIDriverInput.h"

namespace lapline {

class AIControl;
class AINode;
class DrivableCar;
class RaceHudState;

// The node-path driver on a car. Every frame it tracks where the car is on the linked path
// of AINode nodes, counts node laps and lap times, raises the race HUD's wrong-way and
// brake-zone flags, puts the car back on the path when it has fallen back five nodes or
// strayed far from the next node, and computes the steering and throttle that the vehicle
// game package's car takes in its AI mode.
class AIVehicle : public Behaviour, public AIDriverInput {
 public:
  float carRestTime = 5.0f;       // seconds; carried with the car, nothing depends on it
  float forwardSpeed = 1.0f;      // carried with the car, nothing depends on it
  float steerSpeed = 1.0f;        // steering smoothing rate; 3 or more jumps to the target
  float nextNodeDistance = 5.0f;  // world units: AI-mode pass radius; 5 × it is the stray distance
  Ref<SceneObject> frontPoint;    // marker on the car's nose; every node test measures from it
  Ref<SceneObject> currentNode;   // node last passed or fallen back to
  Ref<SceneObject> nextNode;      // node the car is heading for; the race manager sets it
  // Last node reached in order: a reset puts the car back here, and a lap counts when it
  // becomes the race manager's first node. Unset on the player's car until it is reached in
  // order, which Player mode never does from an unset start.
  Ref<SceneObject> wrongNode;
  int currentLap = 0;
  float playerCurrentTime = 0;  // seconds of the lap under way
  float playerBestTime = 0;     // seconds; 0 while there is none
  float playerLastTime = 0;     // seconds of the last completed lap
  float AIAccel = 0;            // 0.2, or negative in a brake zone
  float AISteer = 0;            // between -65/60 and 65/60
  bool AIBrake = false;         // no operation of the game writes it

  // Internal state, registered (but for the car link) so scenarios can read it.
  Handle<DrivableCar> drivableCar;  // the package's car on the same object, found on the first frame
  bool goNextNode = true;   // take nextNode from currentNode's link at the end of this frame
  bool getLap = false;      // lap latch
  int carPreviousNodes = 0; // nodes fallen back in Player mode
  float targetAngle = 0;    // degrees, the clamped steering angle of the last frame

  static constexpr float kBrakeZoneSpeed = 70.0f;  // km/h, strictly above brakes in a brake zone
  static constexpr int kFallBackReset = 5;         // nodes fallen back that put the car back

  void onFirstFrame() override;
  void onFrame() override;
  void AICarControl();

  float aiSteer() const override { return AISteer; }
  float aiAccel() const override { return AIAccel; }
  bool aiBrake() const override { return AIBrake; }
  float lapTime() const override { return playerCurrentTime; }
  float bestLapTime() const override { return playerBestTime; }

 private:
  void checkLap(const AIControl& manager, RaceHudState& hud);
  void countLap(RaceHudState& hud);
  Vector3 front() const;
  void trackProgress(bool aiMode);
  void passNextNode();
  void fallBack();
  void putBack();
  void updateThrottle(RaceHudState& hud);
  void steerToward(const Vector3& target);
  bool nodesReady(RaceHudState& hud);
  DrivableCar& car() const;
  void warnOnce(const std::string& what);

  bool warned_ = false;
};

}  // namespace lapline

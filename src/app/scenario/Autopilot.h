#pragma once
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Object.h"
#include "platform/vehicle/RoadRoom.h"
#include "platform/vehicle/StuckRecovery.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

class CarController;
class Scene;
class SceneObject;

// A simple driver for the player's car in scripts and long tests: it follows the scene's
// waypoint list (the one the computer-driven cars use), else the race's checkpoints, and gives
// the inputs the player's controls would (gas, brake, steer), slowing for the corners ahead.
// As an input source it takes over the player's controls. It goes round a slower car close
// ahead where the road has room (as a player would, not waiting behind it), and knocked into a
// wall or tangled with another car it backs out and tries again.
class Autopilot : public VehicleInputSource {
 public:
  float reachDistance = 12.0f;  // m: a point this close counts as reached
  float topSpeed = 110.0f;      // km/h on a straight
  float cornerSpeed = 50.0f;    // km/h through a right-angle corner
  float lookAhead = 60.0f;      // m ahead in which corners slow the car
  float steerGain = 1.8f;       // steer per radian of heading error
  float stuckTime = 3.0f;       // s at a crawl, wanting to go, before backing out
  float reverseTime = 1.5f;     // s of backing out

  // Takes the route of `scene`: the first active waypoint source's list, else the
  // checkpoints of the race rules. Returns false when the scene has neither.
  bool takeRoute(Scene& scene);
  // The inputs for this moment; also moves on past the points reached.
  VehicleInput drive(const CarController& car);
  VehicleInput read(const CarController& car) override { return drive(car); }
  int nextPoint() const { return next_; }
  size_t routeSize() const { return route_.size(); }

 private:
  SceneObject* point(int i) const;
  void advance(const Vector3& position, const Vector3& forward);
  float cornerLimit(const Vector3& position) const;
  float turnAt(int i) const;

  int nearestAhead(const Vector3& position, const Vector3& forward) const;
  void steerRound(const CarController& car, float dt);

  std::vector<Handle<SceneObject>> route_;
  int next_ = 0;
  bool started_ = false;
  StuckRecovery recovery_;
  RoadRoom room_;
  std::vector<Handle<SceneObject>> cars_;  // the other cars, looked up now and then
  float carsAge_ = 1e9f;
  float offset_ = 0;  // m right (+) or left (−) of the route, to go round a car
};

}  // namespace lapline

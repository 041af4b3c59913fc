#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/RoadRoom.h"
#include "platform/vehicle/StuckRecovery.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

class CarController;
class WaypointSource;

// The vehicle package's computer driver: on creation it takes the first active waypoint
// source of the scene (the game's AIWaypointsContainer) and drives the car controller on its
// object through the waypoints in list order, from the last back to the first, slowing for
// the corners ahead, and watching the cars around it: it moves off its line to pass a slower car
// when there is room, follows at a gap when there is not, and edges away from a car alongside.
// It never chooses to pass on a line that leaves the road (`RoadRoom`); making room for a car
// alongside it may take it onto the verge.
// It is the input source of the car controller on its object from creation, and works out its
// inputs in its own physics step for the controller's next one; the controller being off
// (before the start) leaves the car standing.
class AICarController : public Component, public VehicleInputSource {
 public:
  float nextWaypointDistance = 12.0f;  // m: a waypoint this close counts as reached
  float maxSpeed = 160.0f;             // km/h on a straight
  float cornerGrip = 0.55f;            // sideways acceleration the driver dares in a corner, in g
  float minCornerSpeed = 25.0f;        // km/h: never plans slower than this
  float lookAhead = 150.0f;            // m ahead in which corners slow the car
  float steerGain = 1.6f;              // steer per radian of heading error
  float stuckTime = 3.0f;              // s at a crawl, wanting to go, before backing out
  float reverseTime = 1.5f;            // s of backing out, steering the other way
  float sightDistance = 60.0f;         // m ahead in which the driver watches the other cars
  float passingOffset = 3.0f;          // m the driver may move off its line to pass, each side
  float carGap = 7.0f;                 // m kept to a car ahead that cannot be passed

  // Outputs.
  int currentWaypoint = 0;  // index of the waypoint being driven to
  int lap = 0;              // completed passes of the whole list
  float targetSpeed = 0;    // km/h wanted now
  float lineOffset = 0;     // m right (+) or left (−) of the waypoint line, for traffic

  void onCreate() override;
  void onPhysicsStep() override;
  VehicleInput read(const CarController&) override { return input_; }

  // The waypoints taken on creation, in order (vanished ones are skipped when driving).
  const std::vector<Handle<SceneObject>>& waypoints() const { return waypoints_; }
  // Takes the waypoints of `source` now (tests, cars placed after the container changes).
  void useWaypoints(const WaypointSource& source);
  // The fastest the corners ahead allow from `position`, km/h: with each corner's speed kept
  // from the last time its three waypoints stood where they stand now (`remembering`), or all
  // worked out afresh, which the kept answer is held to.
  float cornerLimit(const Vector3& position, bool remembering = true) const;

 private:
  SceneObject* waypoint(int i) const;
  void advance(const Vector3& position);
  // A corner's speed, from the three waypoints round it and the settings it was worked out with.
  struct Corner {
    const SceneObject* objects[3] = {nullptr, nullptr, nullptr};
    Vector3 at[3];
    float grip = 0, minSpeed = 0;
    bool known = false;
    bool sharp = false;  // a corner at all (two waypoints on one spot are none)
    float speed = 0;     // m/s
  };
  mutable std::vector<Corner> corners_;  // by the index of the waypoint at the corner
  float traffic(float speed, bool mayPass, float& wantOffset);
  std::vector<Handle<SceneObject>> waypoints_;
  RoadRoom room_;
  std::vector<Handle<SceneObject>> cars_;  // the other cars, looked up now and then
  float carsAge_ = 1e9f;
  uint64_t carsVersion_ = 0;  // the scene's version when cars_ was filled: the same scene gives the same list
  float waitingFor_ = 0;  // s held behind a standing car
  VehicleInput input_;  // worked out in the latest step
  StuckRecovery recovery_;  // against a wall or another car: backs out, then tries again
};

}  // namespace lapline

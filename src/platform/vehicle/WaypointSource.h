#pragma once
#include <vector>

namespace lapline {

class SceneObject;

// A list of waypoints in driving order, as the AI car controller reads it. Implemented by the
// game's waypoint container; the controller takes the first active one of its scene.
class WaypointSource {
 public:
  virtual ~WaypointSource() = default;
  // Entries may be null (an unset or vanished waypoint); the controller skips them.
  virtual std::vector<SceneObject*> waypointList() const = 0;
};

}  // namespace lapline

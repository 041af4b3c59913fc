#pragma once
#include <vector>

namespace lapline {

class SceneObject;

// The waypoints of a path object: every descendant at any depth in depth-first pre-order (a
// parent before its children, siblings in hierarchy order), skipping inactive objects and
// everything below them; the path object itself is not included.
class WaypointCollection {
 public:
  static std::vector<SceneObject*> collect(const SceneObject& path);
};

}  // namespace lapline

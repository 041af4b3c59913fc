#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// A waypoint path whose waypoints are the path object's descendants (WaypointCollection). In
// the editor it draws the closed loop through them; at run time it does nothing.
class MyPath : public Behaviour {
 public:
  Color lineColor{0, 0, 0, 0};
  std::vector<Ref<SceneObject>> nodes;  // rebuilt from the children on every editor draw

  void onEditorDraw() override;
};

}  // namespace lapline

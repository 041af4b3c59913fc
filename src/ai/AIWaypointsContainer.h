#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/vehicle/WaypointSource.h"

namespace lapline {

// The designer-filled waypoint list that the vehicle package's AI car controller drives, in
// list order. Draws the list in the editor while selected; nothing at run time.
class AIWaypointsContainer : public Behaviour, public WaypointSource {
 public:
  std::vector<Ref<SceneObject>> waypoints;
  Ref<SceneObject> target;  // may be set by the scene; nothing reads it

  void onEditorDrawSelected() override;
  std::vector<SceneObject*> waypointList() const override;
};

}  // namespace lapline

#include "ai/AIWaypointsContainer.h"

#include "platform/render/EditorDraw.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

// An entry without an object draws nothing (no stray spheres at the origin); a line only joins
// two entries that both have one.
void AIWaypointsContainer::onEditorDrawSelected() {
  const size_t n = waypoints.size();
  auto at = [&](size_t i) {
    SceneObject* o = waypoints[i].tryGet();
    return o ? o->transform().position() : Vector3::zero();
  };
  for (size_t i = 0; i < n; ++i) {
    EditorDraw::setColor(Color{0, 1, 1, 0.3f});
    if (waypoints[i].tryGet()) {
      EditorDraw::sphere(at(i), 2.0f);
      EditorDraw::wireSphere(at(i), 20.0f);
    }
    if (i + 1 < n && waypoints[i].tryGet() && waypoints[i + 1].tryGet()) {
      EditorDraw::setColor(Color{0, 1, 0, 1});
      EditorDraw::line(at(i), at(i + 1));
      if (i + 2 < n) EditorDraw::line(at(n - 1), at(0));
    }
  }
}

std::vector<SceneObject*> AIWaypointsContainer::waypointList() const {
  std::vector<SceneObject*> out;
  out.reserve(waypoints.size());
  for (const auto& w : waypoints) out.push_back(w.tryGet());
  return out;
}

LAPLINE_REGISTER_TYPE(AIWaypointsContainer) {
  type.field("waypoints", &AIWaypointsContainer::waypoints).field("target", &AIWaypointsContainer::target);
}

}  // namespace lapline

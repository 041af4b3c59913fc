/*
 * Collects the waypoints again on each editor draw, so the drawn loop follows edits to the
 * hierarchy.
 */
#include "ai/MyPath.h"

#include "ai/WaypointCollection.h"
#include "platform/render/EditorDraw.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void MyPath::onEditorDraw() {
  EditorDraw::setColor(lineColor);
  nodes.clear();
  for (SceneObject* o : WaypointCollection::collect(gameObject())) nodes.emplace_back(o);
  const size_t n = nodes.size();
  for (size_t i = 0; i < n; ++i) {
    Vector3 current = nodes[i].get()->transform().position();
    Vector3 previous;
    // The first waypoint takes the last as its predecessor, which closes the loop: four waypoints
    // give 3-0, 0-1, 1-2 and 2-3.
    if (i >= 1) previous = nodes[i - 1].get()->transform().position();
    else if (n >= 2) previous = nodes[n - 1].get()->transform().position();
    EditorDraw::line(previous, current);
    EditorDraw::sphere(current, 0.8f);
  }
}

LAPLINE_REGISTER_TYPE(MyPath) { type.field("lineColor", &MyPath::lineColor).field("nodes", &MyPath::nodes); }

}  // namespace lapline

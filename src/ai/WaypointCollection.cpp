/*
 * Walks the tree below a path object recursively, adding a child before its own children.
 */
#include "ai/WaypointCollection.h"

#include "platform/scene/SceneObject.h"

namespace lapline {

namespace {
void collectInto(const SceneObject& parent, std::vector<SceneObject*>& out) {
  for (size_t i = 0; i < parent.childCount(); ++i) {
    SceneObject* c = parent.child(i);
    if (!c->activeSelf() || c->destroyed()) continue;
    out.push_back(c);
    collectInto(*c, out);
  }
}
}  // namespace

// The path's own active state is not tested, only that of its descendants.
std::vector<SceneObject*> WaypointCollection::collect(const SceneObject& path) {
  std::vector<SceneObject*> out;
  collectInto(path, out);
  return out;
}

}  // namespace lapline

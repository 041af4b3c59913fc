/*
 * Keeps a path's children numbered and linked while the scene is edited. The names serve as lookup
 * keys: onEditorDraw renames a child, then finds its neighbours by number through childNamed.
 */
#include "ai/AIPath.h"

#include <string>

#include "ai/AINode.h"
#include "platform/render/EditorDraw.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

SceneObject* AIPath::childNamed(int number) const {
  return gameObject().findChild(std::to_string(number));
}

void AIPath::onEditorDraw() {
  EditorDraw::setColor(pathColor);
  SceneObject& path = gameObject();
  int n = 1;
  for (size_t i = 0; i < path.childCount(); ++i, ++n) {
    SceneObject* child = path.child(i);
    AINode* node = child->getComponent<AINode>();
    if (!node) node = child->addComponent<AINode>();
    node->NodeColor = pathColor;
    const std::string number = std::to_string(n);
    if (child->name() != number) child->setName(number);
    SceneObject* next = childNamed(n + 1);
    // Child 1 has no predecessor to look up. A neighbour that is not found leaves the stored link
    // alone, so links set by hand at the ends survive.
    SceneObject* previous = n > 1 ? childNamed(n - 1) : nullptr;
    if (next) {
      EditorDraw::line(child->transform().position(), next->transform().position());
      node->nextNode.set(next);
    }
    if (previous) node->previousNode.set(previous);
  }
}

LAPLINE_REGISTER_TYPE(AIPath) { type.field("pathColor", &AIPath::pathColor); }

}  // namespace lapline

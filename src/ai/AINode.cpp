/*
 * Turns a node toward its successor and draws its sphere while the scene is edited.
 */
#include "ai/AINode.h"

#include "platform/render/EditorDraw.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void AINode::onEditorDraw() {
  // Without a next node the rotation stays as it was; AIVehicle measures its passing and wrong-way
  // tests against it.
  if (SceneObject* next = nextNode.tryGet()) transform().lookAt(next->transform().position(), Vector3::up());
  EditorDraw::setColor(nodeSetting.brakeing ? Color::red() : NodeColor);
  EditorDraw::sphere(transform().position(), 1.0f);
}

LAPLINE_REGISTER_TYPE(AINode) {
  type.field("nextNode", &AINode::nextNode)
      .field("previousNode", &AINode::previousNode)
      .field("nodeSetting", &AINode::nodeSetting)
      .field("NodeColor", &AINode::NodeColor);
}

}  // namespace lapline

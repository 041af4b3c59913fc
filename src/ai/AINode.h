#pragma once
#include "ai/NodeSetting.h"
#include "platform/core/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// One node of a node path: its links and settings. At run time plain data that the node-path
// driver and the chase camera walk; in the editor it turns its node to face the next one, so
// the node's forward axis is the direction of the track there (saved with the scene).
class AINode : public Behaviour {
 public:
  Ref<SceneObject> nextNode;      // the following node of the circuit
  Ref<SceneObject> previousNode;  // the preceding node
  NodeSetting nodeSetting;
  Color NodeColor = Color::white();  // the sphere's colour; the path overwrites it with its own

  void onEditorDraw() override;

  // The AINode on `node`, or null (also for a null node).
  static AINode* of(SceneObject* node) { return node ? node->getComponent<AINode>() : nullptr; }
};

}  // namespace lapline

#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Behaviour.h"

namespace lapline {

// The path object of a node path, whose direct children are the nodes. Each time the editor
// draws the scene it gives every child a node behaviour, numbers the children 1, 2, 3, … in
// hierarchy order, links each to the children numbered one above and one below it, and draws
// the lines between them. A child's successor gets its number only after the lookup, so a
// freshly added or renamed child is fully linked by the second draw. The last node's
// `nextNode` and the first node's `previousNode` are the scene's to set (the circuit's close).
// Does nothing at run time.
class AIPath : public Behaviour {
 public:
  Color pathColor{1.0f, 0.5f, 0.0f, 1.0f};  // lines and every node's sphere

  void onEditorDraw() override;

 private:
  SceneObject* childNamed(int number) const;
};

}  // namespace lapline

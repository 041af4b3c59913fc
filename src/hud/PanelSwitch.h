#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// A button's way to move from one panel to the next (the first race's tutorial closes and the
// countdown panel opens): Switch() closes `close`, then opens `open`. Either may be unset.
class PanelSwitch : public Behaviour {
 public:
  Ref<SceneObject> close;
  Ref<SceneObject> open;

  void Switch();
};

}  // namespace lapline

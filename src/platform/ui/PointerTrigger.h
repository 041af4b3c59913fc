#pragma once
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/Component.h"

namespace lapline {

// Runs bindings when a pointer presses or releases the widget it sits on, so a scene can wire a
// press and a release to operations elsewhere (a pedal's press indicator, for one). Runs only
// while enabled; each binding under the failure rule, in list order.
class PointerTrigger : public Component {
 public:
  std::vector<Binding> onPointerDownBindings;
  std::vector<Binding> onPointerUpBindings;

  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace lapline

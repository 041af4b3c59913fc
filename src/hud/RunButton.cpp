#include "hud/RunButton.h"

#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace lapline {

void RunButton::onFrame() {
  if (keyPress == KeyCode::None || !Input::getKeyDown(keyPress)) return;
  Button* button = getComponent<Button>();
  if (!button) return;
  // A handler may rewire or switch off the button; the list as it stood runs to the end.
  std::vector<Binding> handlers = button->onClick;
  for (const Binding& b : handlers) guardedCall(*button, "onClick " + b.type + "." + b.op, [&] { b.invoke(); });
}

LAPLINE_REGISTER_TYPE(RunButton) { type.field("keyPress", &RunButton::keyPress); }

}  // namespace lapline

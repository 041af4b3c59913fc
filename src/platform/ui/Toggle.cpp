/*
 * Changes the switch for a player, shows or hides its graphic and runs the handlers, in that
 * order, so handlers see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/CallbackGuard.h"

namespace lapline {

bool Toggle::playerSet(bool on, bool needsActive) {
  if (!interactable || !enabled() || (needsActive && !isActiveAndEnabled())) return false;
  // Asking for the state it already has counts as taken, but runs no handler.
  if (on == isOn) return true;
  isOn = on;
  if (SceneObject* g = graphic.tryGet()) g->setActive(isOn);
  std::vector<Binding> handlers = onValueChanged;
  for (const Binding& b : handlers) guardedCall(*this, "onValueChanged " + b.type + "." + b.op, [&] { b.invoke(OpArg(on)); });
  return true;
}

void Toggle::onLateFrame() {
  // Catches code that wrote isOn directly; setActive is called only on a mismatch.
  if (SceneObject* g = graphic.tryGet(); g && g->activeSelf() != isOn) g->setActive(isOn);
}

LAPLINE_REGISTER_TYPE(Toggle) {
  type.base<Widget>()
      .field("isOn", &Toggle::isOn)
      .field("interactable", &Toggle::interactable)
      .field("onValueChanged", &Toggle::onValueChanged)
      .field("graphic", &Toggle::graphic);
}

}  // namespace lapline

/*
 * Switches the component's own object on or off and registers the operations under the names
 * bindings use.
 */
#include "platform/ui/ActiveSwitch.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void ActiveSwitch::Show() { gameObject().setActive(true); }
void ActiveSwitch::Hide() { gameObject().setActive(false); }
void ActiveSwitch::SetActive(bool on) { gameObject().setActive(on); }
// Flips activeSelf rather than isActiveAndEnabled, so the component's own enabled flag plays no
// part in the choice.
void ActiveSwitch::ToggleActive() { gameObject().setActive(!gameObject().activeSelf()); }

LAPLINE_REGISTER_TYPE(ActiveSwitch) {
  type.op("Show", &ActiveSwitch::Show).op("Hide", &ActiveSwitch::Hide).op("SetActive", &ActiveSwitch::SetActive).op(
      "ToggleActive", &ActiveSwitch::ToggleActive);
}

}  // namespace lapline

/*
 * Hides one panel and then shows another, skipping a reference that isn't set; if both name the
 * same object, it ends up shown.
 */
#include "hud/PanelSwitch.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void PanelSwitch::Switch() {
  if (close.isSet()) close.get()->setActive(false);
  if (open.isSet()) open.get()->setActive(true);
}

LAPLINE_REGISTER_TYPE(PanelSwitch) {
  type.field("close", &PanelSwitch::close).field("open", &PanelSwitch::open).op("Switch", &PanelSwitch::Switch);
}

}  // namespace lapline

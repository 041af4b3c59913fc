/*
 * Registers the overlay's static switch and selection as named values, not as fields of an
 * instance.
 */
#include "platform/render/EditorOverlay.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_VALUES(EditorOverlay) {
  values.value("enabled", &EditorOverlay::enabled).value("selected", &EditorOverlay::selected);
}

}  // namespace lapline

/*
 * Glides the object it sits on between a menu pose and a garage pose, chosen anew each frame by
 * whether the garage panel is showing. The first frame jumps straight to the pose, so no glide is
 * seen on arrival.
 */
#include "menu/ShowroomCamera.h"

#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void ShowroomCamera::onFirstFrame() { moveToward(1); }

void ShowroomCamera::onFrame() {
  const float dt = Time::realFrameTime();
  // The exponential makes the glide independent of the frame rate: a frame as long as glideSeconds
  // covers about 63% of the remaining way, and two half as long cover the same. Zero or less jumps
  // at once.
  moveToward(glideSeconds > 0 ? 1 - std::exp(-dt / glideSeconds) : 1);
}

void ShowroomCamera::moveToward(float part) {
  const SceneObject* garage = garagePanel.tryGet();
  const bool inGarage = garage && garage->activeInHierarchy();
  const Vector3 position = inGarage ? garagePosition : menuPosition;
  const Quaternion rotation = Quaternion::euler(inGarage ? garageRotation : menuRotation);
  Transform& t = gameObject().transform();
  t.setPosition(t.position() + (position - t.position()) * part);
  t.setRotation(Quaternion::slerp(t.rotation(), rotation, part));
}

LAPLINE_REGISTER_TYPE(ShowroomCamera) {
  type.field("garagePanel", &ShowroomCamera::garagePanel)
      .field("menuPosition", &ShowroomCamera::menuPosition)
      .field("menuRotation", &ShowroomCamera::menuRotation)
      .field("garagePosition", &ShowroomCamera::garagePosition)
      .field("garageRotation", &ShowroomCamera::garageRotation)
      .field("glideSeconds", &ShowroomCamera::glideSeconds);
}

}  // namespace lapline

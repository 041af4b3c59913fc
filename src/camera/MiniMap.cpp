/*
 * Copies the car's x, z and yaw onto the minimap camera every late frame and takes the height from
 * the map plane, keeping nothing between frames.
 */
#include "camera/MiniMap.h"

#include "ai/AIControl.h"
#include "platform/core/GameError.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehiclegame/DrivableCar.h"

namespace lapline {

void MiniMap::onLateFrame() {
  DrivableCar* car = AIControl::CurrentVehicle.get();
  if (!car) throw MissingReference("AIControl.CurrentVehicle: no player's car");
  const Transform& carPose = car->transform();
  const float planeY = mapPlane.get()->transform().position().y;
  Transform& cam = miniMapCamera.get()->transform();
  const Vector3 p = carPose.position();
  cam.setPosition({p.x, planeY + kHeightOverPlane, p.z});
  // A pitch of 90 looks straight down; the car's own pitch and roll are left out, so slopes don't
  // tilt the map.
  cam.setEulerAngles({90.0f, carPose.eulerAngles().y, 0.0f});
}

LAPLINE_REGISTER_TYPE(MiniMap) {
  type.field("mapPlane", &MiniMap::mapPlane).field("miniMapCamera", &MiniMap::miniMapCamera);
}

}  // namespace lapline

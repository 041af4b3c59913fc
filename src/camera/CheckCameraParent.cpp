#include "camera/CheckCameraParent.h"

#include "platform/core/LayerTable.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

uint32_t CheckCameraParent::driverBit() {
  return 1u << (static_cast<unsigned>(LayerTable::nameToLayer("Driver")) & 31u);
}

void CheckCameraParent::onFrame() {
  const SceneObject* parent = gameObject().parent();
  if (!parent) return;
  const uint32_t bit = driverBit();
  Camera* cam = mainCamera.get();
  if (parent->name().find("HoodCamera") != std::string::npos) cam->cullingMask.bits &= ~bit;
  else cam->cullingMask.bits |= bit;
}

LAPLINE_REGISTER_TYPE(CheckCameraParent) { type.field("mainCamera", &CheckCameraParent::mainCamera); }

}  // namespace lapline

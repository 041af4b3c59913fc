#include "camera/CheckCameraParent.h"

#include "camera/VehicleCamera.h"
#include "platform/core/LayerTable.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

uint32_t CheckCameraParent::driverBit() {
  return 1u << (static_cast<unsigned>(LayerTable::nameToLayer("Driver")) & 31u);
}

void CheckCameraParent::onFrame() {
  std::string parentName;
  if (const SceneObject* parent = gameObject().parent()) {
    parentName = parent->name();
  } else if (const VehicleCamera* vc = gameObject().getComponent<VehicleCamera>()) {
    // Our chase camera's fixed views copy the anchor's pose instead of hanging the camera under
    // it (under the car the camera would lose its path, "/Main Camera"), so on that camera the
    // anchor it stands on counts as its parent; the chase and trackside views have none.
    const auto& anchors = vc->cameraSwitchView;
    if (anchors && vc->Switch >= 0 && vc->Switch < static_cast<int>(anchors->size()))
      if (const SceneObject* a = (*anchors)[static_cast<size_t>(vc->Switch)].tryGet()) parentName = a->name();
  } else {
    return;
  }
  const uint32_t bit = driverBit();
  Camera* cam = mainCamera.get();
  if (parentName.find("HoodCamera") != std::string::npos) cam->cullingMask.bits &= ~bit;
  else cam->cullingMask.bits |= bit;
}

LAPLINE_REGISTER_TYPE(CheckCameraParent) { type.field("mainCamera", &CheckCameraParent::mainCamera); }

}  // namespace lapline

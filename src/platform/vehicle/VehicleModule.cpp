#include "platform/vehicle/VehicleModule.h"

#include <memory>

#include "platform/scene/AppHooks.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PlayerInput.h"

namespace lapline {

void VehicleModule::onSceneStarting(Scene&) {
  DesktopDriving::reset();
  PlayerInput::clear();
}

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<VehicleModule>();
}  // namespace

}  // namespace lapline

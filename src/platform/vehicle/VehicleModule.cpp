#include "platform/vehicle/VehicleModule.h"

#include <memory>

#include "platform/scene/AppHooks.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PlayerInput.h"

namespace lapline {

namespace {
void restDrivingInput() {
  DesktopDriving::reset();
  PlayerInput::clear();
}
}  // namespace

VehicleModule::VehicleModule() { restDrivingInput(); }

void VehicleModule::onSceneStarting(Scene&) { restDrivingInput(); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<VehicleModule>("vehicle");
}  // namespace

}  // namespace lapline

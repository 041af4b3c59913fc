/*
 * Puts the shared keyboard and on-screen driving state back to rest when the module is built and
 * at each scene start, and ties the arrow keys' ownership to PlayerInput; a namespace-scope
 * constant's initializer installs it.
 */
#include "platform/vehicle/VehicleModule.h"

#include <memory>

#include "platform/scene/AppHooks.h"
#include "platform/ui/UiFocus.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PlayerInput.h"

namespace lapline {

namespace {
void restDrivingInput() {
  DesktopDriving::reset();
  PlayerInput::clear();
}
}  // namespace

VehicleModule::VehicleModule() {
  restDrivingInput();
  UiFocus::arrowKeysTaken = [] { return PlayerInput::driving(); };
}

void VehicleModule::onSceneStarting(Scene&) { restDrivingInput(); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<VehicleModule>("vehicle");
}  // namespace

}  // namespace lapline

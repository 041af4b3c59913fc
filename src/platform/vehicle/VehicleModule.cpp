#include "platform/vehicle/VehicleModule.h"

#include <memory>

#include "app/AppHooks.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PlayerInput.h"

namespace lapline {

void VehicleModule::onSceneStarting(Scene&) {
  DesktopDriving::reset();
  PlayerInput::clear();
}

namespace {
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart([](Engine& e, const AppOptions&) {
    e.addModule(std::make_shared<VehicleModule>());
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline

#include "platform/adnet/AdNetModule.h"

#include "app/AppHooks.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/core/Time.h"

namespace lapline {

AdNetModule::AdNetModule() { AdNetworks::reset(); }

void AdNetModule::onInput(Scene&) { AdNetworks::tick(Time::realFrameTime()); }

namespace {
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart([](Engine& e, const AppOptions&) {
    e.addModule(std::make_shared<AdNetModule>());
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline

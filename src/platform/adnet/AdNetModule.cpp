/*
 * Ties the networks' shared state to the engine: constructing the module resets it, and each input
 * phase advances it by real time.
 */
#include "platform/adnet/AdNetModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/core/Time.h"

namespace lapline {

AdNetModule::AdNetModule() { AdNetworks::reset(); }

void AdNetModule::onInput(Scene&) { AdNetworks::tick(Time::realFrameTime()); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<AdNetModule>("ad-networks");
}  // namespace

}  // namespace lapline

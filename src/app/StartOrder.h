#pragma once
#include <span>
#include <string>

#include "platform/scene/AppHooks.h"

namespace lapline {

// The start-up hooks of the platform and the game in the order they run, each with the reason
// for its place. The order is the frame's too: the modules the hooks install are called in it
// in every phase of Engine::runFrame, and destroyed in it when the engine goes.
std::span<const StartPlace> startOrder();

// Runs every start-up hook on `engine` in startOrder(); an error message or empty.
std::string startModules(Engine& engine, const StartOptions& o);

}  // namespace lapline

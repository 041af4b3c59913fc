/*
 * Resets the process-wide input state at construction, then applies queued events each input
 * phase.
 */
#include "platform/input/InputModule.h"

#include "platform/input/Input.h"
#include "platform/scene/AppHooks.h"

namespace lapline {

// Also forgets the last frame applied, so the next beginFrame isn't skipped.
InputModule::InputModule() { Input::reset(); }

void InputModule::onInput(Scene&) { Input::beginFrame(); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<InputModule>("input");
}  // namespace

}  // namespace lapline

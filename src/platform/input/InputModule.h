#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

// Advances the input layer once a frame, at the start of the input phase: every device's queued
// keys, pointers and text become this frame's state before any widget, behaviour or physics
// step reads them. Each engine starts with nothing held and nothing queued.
class InputModule : public EngineModule {
 public:
  InputModule();
  void onInput(Scene&) override;
};

}  // namespace lapline

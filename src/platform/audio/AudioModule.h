#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

// The audio layer's part of the frame: after the GUI, hands the master volume to the backend.
class AudioModule : public EngineModule {
 public:
  void onAfterGui(Scene&) override;
  void onQuit() override;
};

}  // namespace lapline

#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

// The offline ad networks' part of the frame. In the input phase (adverts on screen take the
// player's touches like any widget) it advances their loads and countdowns by the real frame
// time, so they run while the game's time scale is 0, and keeps the house adverts drawn in the
// active scene. A new engine starts the networks afresh.
class AdNetModule : public EngineModule {
 public:
  AdNetModule();
  void onInput(Scene&) override;
};

}  // namespace lapline

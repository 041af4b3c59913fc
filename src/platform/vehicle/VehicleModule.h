#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

// Starts each scene with no driving input left over from the last one: the keyboard ramps at
// rest and no published on-screen controls.
class VehicleModule : public EngineModule {
 public:
  void onSceneStarting(Scene&) override;
};

}  // namespace lapline

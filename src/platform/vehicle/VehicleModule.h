#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

// Starts each engine and each scene with no driving input left over from before: the keyboard
// ramps at rest and no on-screen controls attached. Both are process-wide, so a second engine
// in the same process (a test, a restarted game) would otherwise drive with the first one's keys.
// While a race is driven the arrow keys steer and leave the widgets' focus alone.
class VehicleModule : public EngineModule {
 public:
  VehicleModule();
  void onSceneStarting(Scene&) override;
};

}  // namespace lapline

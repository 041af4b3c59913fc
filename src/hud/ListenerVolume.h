#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// Sets the master volume from a slider (bound to its change of value).
class ListenerVolume : public Behaviour {
 public:
  void ChangeVolume(float newVolume);
};

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"

namespace lapline {

class CountCheckpoints : public Behaviour {
 public:
  // Index of the checkpoint the player must pass next; process-wide, cleared only by RaceReset.
  static inline int triggerCounter = 0;
};

}  // namespace lapline

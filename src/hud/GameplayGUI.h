#pragma once
#include "platform/scene/Component.h"

namespace lapline {

class GameplayGUI : public Behaviour {
 public:
  // Set by the first-run flow; process-wide.
  static inline bool isQualifyingRace = false;
};

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"

namespace lapline {

class MenuGUI : public Behaviour {
 public:
  // The track chosen in the menu's track panel (a build index); process-wide.
  static inline int selectedLevel = 0;
};

}  // namespace lapline

#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// The loading screen's race entry: on its first frame it enters the first (qualifying) race on
// track 1 while "FirstRace" is 0, else the track chosen in the menu.
class TestLoading : public Behaviour {
 public:
  void onFirstFrame() override;
  void LoadScene1();
};

}  // namespace lapline

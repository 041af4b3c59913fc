#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The notes' last button: leaves the notes for the lap selection of the qualifying race.
class SecondMsgNextBtn : public Behaviour {
 public:
  Ref<SceneObject> LapsPanel;

  void NextBtn2();
};

}  // namespace lapline

#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace lapline {

// One of the three first-run notes: each time its object is switched on, fills the first of
// its labels that is wired, with the stored "Name" put in.
class WelcomeNote : public Behaviour {
 public:
  Ref<SceneObject> initialsPanel;  // the name entry, closed when the first note shows
  Ref<Text> firstMessage, secondMessage, thirdMessage;  // at most one is used

  void onEnable() override;
  void SecondMessage();
};

}  // namespace lapline

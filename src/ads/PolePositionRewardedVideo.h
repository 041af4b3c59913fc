#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The pole-position offer after lap selection (on the offer panel itself): watch a video, or
// decline and go to the race. It only changes state; it shows no video itself.
class PolePositionRewardedVideo : public Behaviour {
 public:
  Ref<SceneObject> loadingPanel;  // the menu's loading screen

  void ShowRewarded();
  void DontShowRewarded();
  void LoadScene();
};

}  // namespace lapline

#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/vehicle/AICarController.h"

namespace lapline {

// The race-start offer: the race stands still (time scale 0) from its first frame until a
// control calls ToggleTimeScale. Either answer brings up the tutorial panel (first race) or the
// countdown panel, closes the offer and switches the opponents' car controllers off until the
// countdown starts them. It shows no video itself.
class GamePlayRewardedAd : public Behaviour {
 public:
  Ref<SceneObject> tutorialPanel;  // may be absent
  Ref<SceneObject> counterPanel;
  Ref<SceneObject> gamePlayAd;     // the offer panel itself
  std::vector<Ref<AICarController>> enemyCars;

  void onFirstFrame() override;
  void ShowRewardedVideo();
  void DontShowAd();
  void ToggleTimeScale();

 private:
  void answer();
};

}  // namespace lapline

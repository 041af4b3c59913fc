#pragma once
#include "ads/ads_code.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// What the pole-position offer's watch button leads to: a rewarded video through the ad
// broker. A video watched to the end puts the player on pole (`StaticVars::polePos`); a
// skipped or failed one, or none to be had, does not. Once the video is over the race is
// entered through the loading screen, as declining the offer does. The broker's
// `onRewardFinished` is wired to VideoFinished and its `onRewardEnded` to VideoEnded; both
// act only while a video that Watch asked for is pending, so other rewarded videos of the
// scene change nothing here.
class PolePositionReward : public Behaviour {
 public:
  Ref<ads_code> broker;          // the scene's ad broker
  Ref<SceneObject> loadingPanel; // the menu's loading screen (its loader enters the race)

  // The watch button (after the offer's own ShowRewarded).
  void Watch();
  void VideoFinished();
  void VideoEnded();

  bool waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
};

}  // namespace lapline

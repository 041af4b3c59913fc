#include "ads/PolePositionReward.h"

#include "platform/scene/TypeRegistry.h"
#include "state/StaticVars.h"

namespace lapline {

void PolePositionReward::Watch() {
  ads_code* b = broker.get();
  // Pole position is this video's to give: until it is watched to the end, none.
  StaticVars::polePos = false;
  waiting_ = true;
  b->show_video_rewarded();
}

void PolePositionReward::VideoFinished() {
  if (waiting_) StaticVars::polePos = true;
}

void PolePositionReward::VideoEnded() {
  if (!waiting_) return;
  waiting_ = false;
  loadingPanel.get()->setActive(true);
}

LAPLINE_REGISTER_TYPE(PolePositionReward) {
  type.field("broker", &PolePositionReward::broker)
      .field("loadingPanel", &PolePositionReward::loadingPanel)
      .op("Watch", &PolePositionReward::Watch)
      .op("VideoFinished", &PolePositionReward::VideoFinished)
      .op("VideoEnded", &PolePositionReward::VideoEnded);
}

}  // namespace lapline

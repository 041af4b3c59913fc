#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The race clock. It only displays: no time limit exists and the time plays no part in the
// outcome. Counts game time, so it stands still while the time scale is 0.
class CountCheckpoints : public Behaviour {
 public:
  // Index in CheckpointsLaps::checkPoints of the checkpoint the player must pass next.
  static inline int triggerCounter = 0;

  float lapTimeCounter = 0.0f;  // race time so far, seconds
  int hours = 0;                // shown first; never changes
  int mint = 0;                 // whole minutes, recomputed every frame (not wrapped into hours)
  int sec = 0;                  // seconds within the minute
  Ref<SceneObject> lapTimer;      // HUD text: the running clock
  Ref<SceneObject> EndGameTimer;  // end panels' text: the final time

  void onFrame() override;
  // Copies the clock to the end panels once the lap total is reached.
  void Timecheck();
  void TimeScale();
  // "hours : mint : sec", no leading zeros.
  std::string clockText() const;
};

}  // namespace lapline

#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lapline {

// Counts the player's checkpoints and laps and decides the race when the last lap is done.
// Sits on the object whose children are the checkpoint volumes: their exit events reach it
// (a compound trigger body), and only the checkpoint to pass next is active.
class CheckpointsLaps : public Behaviour {
 public:
  // Process-wide race values; they survive scene loads and are cleared by the race reset.
  static inline int totalLaps = 0;       // laps of this race, set by the lap panel
  static inline int completedLaps = 0;   // laps the player has completed
  static inline bool hasPlayerWon = false;
  static inline Handle<CheckpointsLaps> instance;  // the current track's, set on creation

  std::vector<Ref<SceneObject>> checkPoints;  // the checkpoint volumes in driving order
  Ref<SceneObject> lapText;      // a text in the world that repeats the current lap number
  Ref<SceneObject> lapsDisplay;  // HUD text that receives "NEW LAP", for kNewLapShowsFor
  Ref<SceneObject> lapUIText;    // HUD text: the number of completed laps

  void onCreate() override;
  void onFrame() override;
  void onTriggerExit(Collider& other) override;

  // The checkpoint step for an object leaving the active checkpoint's volume.
  void checkpointLeft(const SceneObject& leaving);
  void PenaltyTimeWinCheck();
  // The delayed call of each new lap: clears "NEW LAP" once it has shown kNewLapShowsFor of
  // game time (a later lap's message keeps its own full time).
  void HideNewLap();

  static constexpr float kNewLapShowsFor = 3.0f;  // game seconds

 private:
  void beginNewLap();
  void decideOutcome();
  int64_t newLapShownUs_ = 0;  // game time of the latest "NEW LAP"
};

}  // namespace lapline

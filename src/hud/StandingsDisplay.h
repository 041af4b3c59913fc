#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace lapline {

// What the race HUD shows beside the laps and the clock: the player's place among all cars
// ("2 / 4"), speed and gear, the time of the lap under way and the record lap beside it; and
// on the end panels the final order of the cars with their times, the records, and "NEW
// RECORD" when one was beaten. Reads the race standings; every reference may be unset.
class StandingsDisplay : public Behaviour {
 public:
  Ref<SceneObject> position;   // "2 / 4"
  Ref<SceneObject> speed;      // whole km/h
  Ref<SceneObject> gear;       // "1" … "5", "R" reversing, "N"
  Ref<Image> speedDial;        // a gauge whose fill is the speed over dialTopSpeed
  float dialTopSpeed = 200;    // km/h at the dial's full sweep
  Ref<SceneObject> raceTime;   // the race so far, "MM:SS.hh", the same count as the end panels' times
  Ref<SceneObject> lapTime;    // the lap under way, "MM:SS.hh"
  Ref<SceneObject> bestLap;    // the record lap for this track, mode and laps (or this race's best)
  std::vector<Ref<SceneObject>> completeOrder;  // one row per place on the complete panel
  std::vector<Ref<SceneObject>> failedOrder;    // the same on the failed panel
  // The player's race time on each end panel, "MM:SS.hh" as its row shows it, "--:--.--" when
  // the race ended before the player finished.
  std::vector<Ref<SceneObject>> raceTimeRows;
  Ref<SceneObject> newRecord;    // switched on when the race beat a record
  Ref<SceneObject> recordText;   // the records after the race

  void onFirstFrame() override;
  void onLateFrame() override;

  // "1<tab>You<tab>01:23.45", or the lap a car is on when it has not finished: the panels' rows
  // show the three parts in columns.
  static std::string orderRow(int place, const std::string& name, bool finished, int finishMs, int lap, int laps);

 private:
  void showRace();
  void showEnd();
  bool endShown_ = false;
};

}  // namespace lapline

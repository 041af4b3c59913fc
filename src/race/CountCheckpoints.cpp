/*
 * Adds up frame time as the race clock, splits it into whole minutes and seconds, and writes it to
 * the HUD text. While the completed laps equal the lap total, the same text also goes to the end
 * panels.
 */
#include "race/CountCheckpoints.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextSlot.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceText.h"

namespace lapline {

std::string CountCheckpoints::clockText() const {
  return std::to_string(hours) + " : " + std::to_string(mint) + " : " + std::to_string(sec);
}

void CountCheckpoints::onFrame() {
  // The text shows the time as it stood before this frame's addition.
  const int whole = RaceText::truncateToInt(lapTimeCounter);
  // At 125.7 s the whole part is 125, giving 2 minutes and 5 seconds; 3725 s reads as 62 minutes
  // and 5 seconds.
  mint = whole / 60;
  sec = whole % 60;
  lapTimeCounter += Time::frameTime();
  TextSlot::write(lapTimer, clockText());
  Timecheck();
}

void CountCheckpoints::Timecheck() {
  // Both counts start at 0, so they also match before a lap total is set.
  if (CheckpointsLaps::totalLaps == CheckpointsLaps::completedLaps) TextSlot::write(EndGameTimer, clockText());
}

void CountCheckpoints::TimeScale() { Time::setTimeScale(1); }

LAPLINE_REGISTER_TYPE(CountCheckpoints) {
  type.field("lapTimeCounter", &CountCheckpoints::lapTimeCounter)
      .field("hours", &CountCheckpoints::hours)
      .field("mint", &CountCheckpoints::mint)
      .field("sec", &CountCheckpoints::sec)
      .field("lapTimer", &CountCheckpoints::lapTimer)
      .field("EndGameTimer", &CountCheckpoints::EndGameTimer)
      .op("Timecheck", &CountCheckpoints::Timecheck)
      .op("TimeScale", &CountCheckpoints::TimeScale)
      .value("triggerCounter", &CountCheckpoints::triggerCounter);
}

}  // namespace lapline

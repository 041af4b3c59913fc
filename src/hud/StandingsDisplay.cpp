/*
 * Writes the standings' figures into the HUD each frame and fills the end panels when the race is
 * over. All of it is read from RaceStandings::instance and RaceRecords; the only state changed
 * here is endShown_, which keeps the end panels from being filled again. onLateFrame checks that
 * the standings exist before it calls showRace and showEnd, and both rely on that check. Step
 * counts are turned into milliseconds before they are compared or formatted.
 */
#include "hud/StandingsDisplay.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextSlot.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceRecords.h"
#include "race/RaceStandings.h"

namespace lapline {
namespace {

// Text slots are optional: one that is unset is skipped, so a scene can leave out any of these
// texts.
void show(const Ref<SceneObject>& slot, const std::string& text) {
  if (slot.tryGet()) TextSlot::write(slot, text);
}

std::string gearText(const CarController& car) {
  if (car.currentGear < 0) return "R";
  if (car.currentGear == 0) return "N";
  return std::to_string(car.currentGear);
}

// The record this race is measured against: the stored one, or this race's better lap.
std::string bestLapText(const RaceStandings& s) {
  // The key includes the lap count, so the record is looked up for this race length as well as
  // this track and mode.
  auto stored = RaceRecords::best(
      RaceRecords::lapKey(s.track(), RaceRecords::currentMode(), CheckpointsLaps::totalLaps));
  int ms = stored ? RaceRecords::toMs(*stored) : 0;
  // Zero stands for "no stored record" and must not enter the minimum, or it would always win.
  // With 62000 stored and 61500 driven the result is 61500; with nothing stored it is the driven
  // lap.
  if (auto mine = s.playerBestLapSteps()) ms = ms > 0 ? std::min(ms, RaceStandings::ms(*mine)) : RaceStandings::ms(*mine);
  return ms > 0 ? "BEST " + RaceRecords::timeText(ms) : "BEST --:--.--";
}

}  // namespace

// Builds tab-separated columns, such as place 2, the name and "lap 2/3". A finisher gets the time
// instead and `lap` is ignored; for the others `finishMs` is ignored.
std::string StandingsDisplay::orderRow(int place, const std::string& name, bool finished, int finishMs, int lap,
                                       int laps) {
  std::string row = std::to_string(place) + "\t" + name + "\t";
  return row + (finished ? RaceRecords::timeText(finishMs) : "lap " + std::to_string(lap) + "/" + std::to_string(laps));
}

void StandingsDisplay::onFirstFrame() {
  if (SceneObject* o = newRecord.tryGet()) o->setActive(false);
  show(bestLap, "BEST --:--.--");
}

void StandingsDisplay::onLateFrame() {
  RaceStandings* s = RaceStandings::instance.get();
  if (!s) return;
  showRace();
  if (s->ended() && !endShown_) showEnd();
}

void StandingsDisplay::showRace() {
  RaceStandings& s = *RaceStandings::instance.get();
  const RaceStandings::Car* p = s.player();
  // Without a player's car the speed, gear and dial keep their last values, while the times below
  // are still updated.
  if (p && p->car.get()) {
    const CarController& car = *p->car.get();
    show(speed, std::to_string(static_cast<int>(std::lround(car.speed))));
    show(gear, gearText(car));
    // The absolute value lets the dial rise in reverse too, and the floor of 1 prevents division
    // by zero. A speed of -12 on a dial of 240 fills 0.05.
    if (Image* dial = speedDial.tryGet()) dial->setFillAmount(std::abs(car.speed) / std::max(dialTopSpeed, 1.0f));
  }
  show(raceTime, RaceRecords::timeText(RaceStandings::ms(s.raceSteps())));
  // Until the start the position slot keeps the text it already has.
  if (s.started()) show(position, std::to_string(s.playerPlace()) + " / " + std::to_string(s.cars().size()));
  show(lapTime, RaceRecords::timeText(RaceStandings::ms(s.currentLapSteps())));
  show(bestLap, bestLapText(s));
}

void StandingsDisplay::showEnd() {
  // Set before the work, so a step below that throws is not tried again on the next frame.
  endShown_ = true;
  RaceStandings& s = *RaceStandings::instance.get();
  const std::vector<int> order = s.order();
  for (auto* rows : {&completeOrder, &failedOrder})
    for (size_t i = 0; i < rows->size(); ++i) {
      std::string text;
      // `order` holds indices into cars(), first place first. Rows beyond the last car are written
      // empty, and cars beyond the last row are not listed.
      if (i < order.size()) {
        const RaceStandings::Car& c = s.cars()[order[i]];
        text = orderRow(static_cast<int>(i) + 1, c.name, c.finished, RaceStandings::ms(c.finishStep),
                        static_cast<int>(c.lapSteps.size()) + 1, CheckpointsLaps::totalLaps);
      }
      show((*rows)[i], text);
    }
  const RaceStandings::Car* p = s.player();
  const std::string mine = p && p->finished ? RaceRecords::timeText(RaceStandings::ms(p->finishStep)) : "--:--.--";
  for (const auto& row : raceTimeRows) show(row, mine);
  const RaceRecords::Beaten& b = s.beaten();
  if (SceneObject* o = newRecord.tryGet()) o->setActive(b.race || b.lap);
  const std::string mode = RaceRecords::currentMode();
  // Only stored records are read here, without merging in this race's lap as bestLapText does, so
  // a new best appears only if it was stored before this call.
  auto lap = RaceRecords::best(RaceRecords::lapKey(s.track(), mode, CheckpointsLaps::totalLaps));
  auto race = RaceRecords::best(RaceRecords::raceKey(s.track(), mode, CheckpointsLaps::totalLaps));
  std::string text = "BEST LAP " + (lap ? RaceRecords::timeText(RaceRecords::toMs(*lap)) : std::string("--:--.--"));
  text += "    BEST RACE " + (race ? RaceRecords::timeText(RaceRecords::toMs(*race)) : std::string("--:--.--"));
  show(recordText, text);
}

LAPLINE_REGISTER_TYPE(StandingsDisplay) {
  type.field("position", &StandingsDisplay::position)
      .field("speed", &StandingsDisplay::speed)
      .field("gear", &StandingsDisplay::gear)
      .field("speedDial", &StandingsDisplay::speedDial)
      .field("dialTopSpeed", &StandingsDisplay::dialTopSpeed)
      .field("raceTime", &StandingsDisplay::raceTime)
      .field("lapTime", &StandingsDisplay::lapTime)
      .field("bestLap", &StandingsDisplay::bestLap)
      .field("completeOrder", &StandingsDisplay::completeOrder)
      .field("failedOrder", &StandingsDisplay::failedOrder)
      .field("raceTimeRows", &StandingsDisplay::raceTimeRows)
      .field("newRecord", &StandingsDisplay::newRecord)
      .field("recordText", &StandingsDisplay::recordText);
}

}  // namespace lapline

/*
 * Gathers what is known of one race into a JSON object and saves it as indented text. The session
 * supplies the outcome, wall time and frame count, the RaceStandings instance the laps, order and
 * records, and the scene the penalty. Every key is written even when there are no standings, so a
 * reader of the report can rely on its shape.
 */
#include "app/RaceReport.h"

#include "app/RaceSession.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/system/FileBytes.h"
#include "platform/system/GameVersion.h"
#include "race/CheckpointsLaps.h"
#include "race/GroundDetection.h"
#include "race/RaceStandings.h"
#include "state/Difficulty.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

// Seconds of whole physics steps, rounded to the millisecond so the JSON reads cleanly.
double secondsOf(int steps) { return RaceStandings::ms(steps) / 1000.0; }

Json lapsOf(const RaceStandings::Car& c) {
  Json laps = Json::array();
  for (int l : c.lapSteps) laps.push_back(secondsOf(l));
  return laps;
}

}  // namespace

Json RaceReport::build(const AppOptions::Race& setup, Scene& scene, const RaceSession& session) {
  Json r;
  r["version"] = GameVersion::text();
  // The colour is read from the store, since setup.color may be -1 when no --color was typed.
  r["setup"] = {{"track", setup.track},       {"scene", scene.name()},
                {"mode", setup.mode},         {"laps", setup.laps},
                {"car", setup.car},           {"color", Store::getInt("CarColor")},
                {"pole", StaticVars::polePos}, {"autopilot", setup.autopilot},
                {"difficulty", DifficultyCurve::name(DifficultyCurve::stored())}};
  RaceStandings* s = RaceStandings::instance.get();
  const RaceStandings::Car* p = s ? s->player() : nullptr;
  r["outcome"] = !session.ended() ? "unfinished" : session.won() ? "won" : "lost";
  // Null, not 0, until the player has finished, so an unfinished race can't pass for one of zero
  // seconds.
  r["raceTime"] = p && p->finished ? Json(secondsOf(p->finishStep)) : Json();
  float penalty = 0;
  if (auto* g = scene.findFirst<GroundDetection>()) penalty = g->penaltyTime;
  // Widened before rounding, because a float's error shows in a double: 0.1f becomes
  // 0.10000000149, which times 1000 rounds to 100 and gives 0.1 again.
  r["penaltyTime"] = std::round(static_cast<double>(penalty) * 1000.0) / 1000.0;
  r["laps"] = p ? lapsOf(*p) : Json::array();
  auto best = s ? s->playerBestLapSteps() : std::nullopt;
  r["bestLap"] = best ? Json(secondsOf(*best)) : Json();
  r["place"] = s ? s->playerPlace() : 0;
  r["cars"] = s ? s->cars().size() : 0;
  Json order = Json::array();
  if (s)
    for (int i : s->order()) {
      // order() yields indices into cars(), so the array follows the standings and not the order
      // the cars are held in.
      const auto& c = s->cars()[i];
      order.push_back({{"name", c.name},
                       {"player", c.player},
                       {"finished", c.finished},
                       {"time", c.finished ? Json(secondsOf(c.finishStep)) : Json()},
                       {"laps", lapsOf(c)}});
    }
  r["order"] = order;
  const RaceRecords::Beaten b = s ? s->beaten() : RaceRecords::Beaten{};
  r["records"] = {{"race", b.race}, {"lap", b.lap}, {"trackLap", b.trackLap}};
  r["wallTime"] = std::round(session.wallSeconds() * 1000.0) / 1000.0;
  r["frames"] = session.frames();
  r["physicsSteps"] = s ? s->raceSteps() : 0;
  return r;
}

std::string RaceReport::write(const std::string& file, const Json& report) {
  const std::string err = FileBytes::writeInPlace(file, report.dump(2) + "\n");
  return err.empty() ? err : "the report: " + err;
}

}  // namespace lapline

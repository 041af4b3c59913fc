#include "app/RaceCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>

#include "ai/AIControl.h"
#include "app/AppPrepare.h"
#include "app/AppWays.h"
#include "app/RaceChoices.h"
#include "app/RaceReport.h"
#include "app/RaceSession.h"
#include "menu/MenuGUI.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/RaceReset.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

constexpr int kMaxLaps = 99;
constexpr int kColors = 20;
// A headless race that has not ended after this much game time stops (a car without a
// driver never finishes): half an hour, or five minutes a lap for a longer race, so that a
// long race (up to 99 laps; an hour is about 77 laps of track 1) still runs to its end. At several
// hundred times real time even the longest allowance is a few minutes of wall time.
double longestRaceSeconds(int laps) { return std::max(30.0 * 60, laps * 5.0 * 60); }

int trackCount(const Engine& engine) {
  return std::max(0, static_cast<int>(const_cast<Engine&>(engine).sceneList().entries().size()) - 1);
}

// The menu's choices for this race: mode, lap total, track, car and colour, then the race
// reset that a track button performs.
void applySetup(const AppOptions::Race& r) {
  applyRaceChoices(r.mode, r.pole, r.laps, r.track);
  Store::setInt("CurrentVehicle", r.car - 1);
  if (r.color >= 0) Store::setInt("CarColor", r.color);
}

// The number of cars the track's race manager can make; 0 when the scene has none.
int carCount(Scene& scene) {
  AIControl* manager = scene.findFirst<AIControl>(false);
  return manager ? static_cast<int>(manager->CarsTemplates.size()) : 0;
}

int finish(Engine& engine, const AppOptions& o, RaceSession& session) {
  Scene* scene = engine.activeScene();
  if (!o.race.report.empty() && scene) {
    if (std::string err = RaceReport::write(o.race.report, RaceReport::build(o.race, *scene, session)); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
    std::cout << "Report written to " << o.race.report << std::endl;
  }
  return session.ended() ? 0 : 1;
}

}  // namespace

void addRaceCommand(CLI::App& cli, AppOptions& o) {
  CLI::App* race = cli.add_subcommand("race", "go straight into one race");
  race->fallthrough();
  race->add_option("--track", o.race.track, "the track, 1 to the last track")->required();
  race->add_option("--laps", o.race.laps, "laps of the race, 1 to 99 (default 3)");
  race->add_option("--mode", o.race.mode, "season, pvp or knockout (default season)");
  race->add_option("--car", o.race.car, "the car, 1 to the number of cars, in the garage's order (default 1)");
  race->add_option("--color", o.race.color, "the car's colour, 0 to 19 (default: the stored colour)");
  race->add_flag("--pole", o.race.pole, "start from pole position");
  race->add_flag("--autopilot", o.race.autopilot, "the player's car drives itself");
  race->add_option("--report", o.race.report, "write a JSON report of the race to this file");
}

std::string checkRace(const AppOptions& o) {
  const auto& r = o.race;
  if (r.mode != "season" && r.mode != "pvp" && r.mode != "knockout")
    return "--mode takes season, pvp or knockout, not '" + r.mode + "'";
  if (r.laps < 1 || r.laps > kMaxLaps) return "--laps takes 1 to " + std::to_string(kMaxLaps);
  if (r.track < 1) return "--track takes a track number from 1";
  if (r.car < 1) return "--car takes a car number from 1";
  if (r.color < -1 || r.color >= kColors) return "--color takes 0 to " + std::to_string(kColors - 1);
  if (!o.headless) return checkWindow(o);
  return {};
}

int runRace(Engine& engine, const AppOptions& o) {
  const auto& r = o.race;
  if (const int tracks = trackCount(engine); r.track > tracks) {
    std::cerr << "lapline: --track takes 1 to " << tracks << ", not " << r.track << "\n";
    return 2;
  }
  applySetup(r);
  auto session = std::make_shared<RaceSession>(r.autopilot, &std::cout);
  engine.addModule(session);
  if (std::string err = engine.loadSceneNow(r.track); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  if (const int cars = carCount(*engine.activeScene()); r.car > cars) {
    std::cerr << "lapline: --car takes 1 to " << cars << " on this track, not " << r.car << "\n";
    return 2;
  }
  std::cout << "Race: track " << r.track << " (" << engine.activeSceneName() << "), " << r.mode << ", " << r.laps
            << (r.laps == 1 ? " lap" : " laps") << ", car " << r.car << (r.autopilot ? ", autopilot" : "")
            << std::endl;
  if (!o.headless) {
    AppOptions windowed = o;
    windowed.scene = std::to_string(r.track);
    const int code = runWindow(engine, windowed);
    if (code != 0) return code;
    return finish(engine, o, *session);
  }
  const double start = Time::time();
  while (!session->ended() && !engine.quitRequested() && !stopSignalled()) {
    if ((o.frames >= 0 && session->frames() >= o.frames) || Time::time() - start > longestRaceSeconds(r.laps)) break;
    engine.runFrame();
  }
  if (!session->ended()) std::cout << "The race did not finish." << std::endl;
  return finish(engine, o, *session);
}

}  // namespace lapline

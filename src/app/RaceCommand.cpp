#include "app/RaceCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <climits>
#include <iostream>
#include <map>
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
#include "platform/scene/SceneReader.h"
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

// What was typed for each number option, by name: a word, or a number no int holds, is reported
// with the option's valid range (exit 2) like a number out of range, not as a parse failure.
std::map<std::string, std::string>& typed() {
  static std::map<std::string, std::string> texts;
  return texts;
}

bool wholeNumber(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end;
}

// ", not 0" or ", not 'fast'": what was typed, after a range.
std::string notTyped(const char* option) {
  const auto it = typed().find(option);
  if (it == typed().end()) return {};
  const std::string& t = it->second;
  const size_t digits = t.find_first_not_of("0123456789", t.starts_with('-') ? 1 : 0);
  const bool number = digits == std::string::npos && t.size() > (t.starts_with('-') ? 1u : 0u);
  return number ? ", not " + t : ", not '" + t + "'";
}

void numberOption(CLI::App* race, const char* name, int& into, const char* help) {
  race->add_option_function<std::string>(
          name,
          [name, &into](const std::string& text) {
            typed()[name] = text;
            int n = 0;
            into = wholeNumber(text, n) ? n : INT_MIN;  // INT_MIN: no number, refused by every range
          },
          help)
      ->type_name("INT");
}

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

}  // namespace

int trackCarCount(Engine& engine, int track, std::string& error) {
  const SceneList::Entry* e = engine.sceneList().byIndex(track);
  if (!e) return 0;
  SceneReader::SceneResult read = SceneReader(engine.config().assetsDir).readScene(e->file, e->name, track);
  if (!read.scene) {
    error = read.error;
    return 0;
  }
  AIControl* manager = read.scene->findFirst<AIControl>(false);
  return manager ? static_cast<int>(manager->CarsTemplates.size()) : 0;
}

namespace {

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
  typed().clear();
  numberOption(race, "--track", o.race.track, "the track, 1 to the last track (required)");
  numberOption(race, "--laps", o.race.laps, "laps of the race, 1 to 99 (default 3)");
  race->add_option("--mode", o.race.mode, "season, pvp or knockout (default season)");
  numberOption(race, "--car", o.race.car, "the car, 1 to the number of cars, in the garage's order (default 1)");
  numberOption(race, "--color", o.race.color, "the car's colour, 0 to 19 (default: the stored colour)");
  race->add_flag("--pole", o.race.pole, "start from pole position");
  race->add_flag("--autopilot", o.race.autopilot, "the player's car drives itself");
  race->add_option("--report", o.race.report, "write a JSON report of the race to this file");
}

std::string checkRace(const AppOptions& o) {
  const auto& r = o.race;
  if (r.mode != "season" && r.mode != "pvp" && r.mode != "knockout")
    return "--mode takes season, pvp or knockout, not '" + r.mode + "'";
  if (r.laps < 1 || r.laps > kMaxLaps) return "--laps takes 1 to " + std::to_string(kMaxLaps) + notTyped("--laps");
  if (r.car < 1) return "--car takes a car number from 1" + notTyped("--car");
  if (r.color < -1 || r.color >= kColors || (r.color == -1 && typed().count("--color")))
    return "--color takes 0 to " + std::to_string(kColors - 1) + notTyped("--color");
  if (!o.headless) return checkWindow(o);
  return {};
}

// Every choice checked against the track list and the track's cars before anything is stored:
// a refused command leaves the player's progress as it was. The message, or empty; `code` is
// the exit code for it.
std::string checkAgainstTrack(Engine& engine, const AppOptions::Race& r, int& code) {
  code = 2;
  const std::string tracks = std::to_string(trackCount(engine));
  if (!typed().count("--track")) return "race needs --track, a track from 1 to " + tracks;
  if (r.track < 1 || r.track > trackCount(engine)) return "--track takes a track from 1 to " + tracks + notTyped("--track");
  std::string error;
  const int cars = trackCarCount(engine, r.track, error);
  if (!error.empty()) {
    code = 1;
    return error;
  }
  if (r.car > cars) return "--car takes 1 to " + std::to_string(cars) + " on this track" + notTyped("--car");
  return {};
}

int runRace(Engine& engine, const AppOptions& o) {
  const auto& r = o.race;
  int code = 0;
  if (std::string err = checkAgainstTrack(engine, r, code); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return code;
  }
  applySetup(r);
  auto session = std::make_shared<RaceSession>(r.autopilot, &std::cout);
  engine.addModule(session);
  if (std::string err = engine.loadSceneNow(r.track); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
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

/*
 * Plays a recorded race back and turns the result into an exit code. The recording is opened and
 * its track and car are compared with what the game has before the first write to the store, so a
 * refused file changes no setting. Then the set-up is stored, the stream is handed to the replay
 * module, a session is added to print the race, and frames run in the window or headless. The
 * verdict is read from the module's playback status.
 */
#include "app/ReplayCommand.h"

#include <iostream>
#include <memory>

#include "app/AppPrepare.h"
#include "app/AppWays.h"
#include "app/RaceChoices.h"
#include "app/RaceCommand.h"
#include "app/RaceSession.h"
#include "menu/MenuGUI.h"
#include "platform/store/Store.h"
#include "platform/system/GameVersion.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceRecords.h"
#include "race/ReplayModule.h"
#include "state/LoadingScene.h"
#include "state/RaceReset.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

// The set-up the race was recorded with, made as the menu would.
void applySetup(const ReplayFile::Setup& s) {
  applyRaceChoices(s.mode, s.pole, s.laps, s.track);
  // The recorded car counts from 0, so it is stored without the subtraction that `lapline race`
  // makes for its --car.
  Store::setInt("CurrentVehicle", s.car);
  Store::setInt("CarColor", s.color);
  // A recorded 0 removes the key, so a value this player's store already holds doesn't leak into
  // the playback; Difficulty is treated alike.
  if (s.firstRace != 0) Store::setInt("FirstRace", s.firstRace);
  else Store::deleteKey("FirstRace");
  if (s.difficulty != 0) Store::setInt("Difficulty", s.difficulty);
  else Store::deleteKey("Difficulty");
}

// Frames beyond the recording's end before a playback that never ends is given up.
constexpr size_t kGrace = 600;

}  // namespace

std::string checkReplay(const AppOptions& o) {
  // Opened only for its error; runReplay opens the file again for itself.
  ReplayStream file;
  if (std::string err = file.open(o.replay); !err.empty()) return err;
  if (!o.headless) return checkWindow(o);
  return {};
}

int runReplay(Engine& engine, const AppOptions& o) {
  // Read a piece at a time as it plays: an hour's race is never held whole.
  auto file = std::make_unique<ReplayStream>();
  if (std::string err = file->open(o.replay); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 2;
  }
  // A copy, because the stream that owns the set-up is moved into the replay module below, while
  // the set-up is needed until the last message.
  const ReplayFile::Setup setup = file->setup;
  if (!engine.sceneList().byIndex(setup.track)) {
    std::cerr << "lapline: the replay " << o.replay << " is of track " << setup.track << ", which this game does not have\n";
    return 2;
  }
  std::string unread;
  if (const int cars = trackCarCount(engine, setup.track, unread); !unread.empty()) {
    std::cerr << "lapline: " << unread << "\n";
    return 1;
  } else if (setup.car >= cars) {
    // With 4 cars the valid values are 0 to 3; a recorded 4 is refused and shown as car 5.
    // Widening first keeps the + 1 from overflowing at the largest int.
    std::cerr << "lapline: the replay " << o.replay << " is of car " << int64_t(setup.car) + 1 << ", which track "
              << setup.track << " does not have (it has " << cars << ")\n";
    return 2;
  }
  ReplayModule* replay = ReplayModule::current();
  if (!replay) {
    std::cerr << "lapline: this build cannot play replays\n";
    return 1;
  }
  const size_t frames = file->frameCount();
  applySetup(setup);
  replay->play(engine, std::move(file));
  auto session = std::make_shared<RaceSession>(false, &std::cout, false);
  engine.addModule(session);
  std::cout << "Replay of " << o.replay << ": track " << setup.track << ", " << setup.mode << ", " << setup.laps
            << (setup.laps == 1 ? " lap" : " laps") << ", car " << setup.car + 1 << std::endl;
  if (!o.headless) {
    AppOptions windowed = o;
    windowed.scene = std::to_string(setup.track);
    if (int code = runWindow(engine, windowed); code != 0) return code;
  } else {
    if (std::string err = engine.loadSceneNow(setup.track); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
    // The cap counts frames run here: a recording of 5000 frames is given up after 5600.
    for (size_t f = 0; !replay->playback().ended && f < frames + kGrace && !stopSignalled(); ++f) engine.runFrame();
  }
  const auto& status = replay->playback();
  // Divergence is tested before the end, so a playback that reached its end but differed on the
  // way still exits with 1.
  if (status.diverged) {
    std::cout << "The replay diverged from its recording: " << status.difference << ". ";
    if (setup.version != GameVersion::text())
      std::cout << "It was recorded by " << (setup.version.empty() ? "an earlier Lapline" : "Lapline " + setup.version)
                << " and this is Lapline " << GameVersion::text();
    else
      std::cout << "It was recorded by another build or with other tuning";
    std::cout << "; what played is not the recorded race." << std::endl;
    return 1;
  }
  if (!status.ended) {
    std::cout << "The replay stopped before its race ended." << std::endl;
    return 1;
  }
  std::cout << "The replay came out as recorded." << std::endl;
  return 0;
}

}  // namespace lapline

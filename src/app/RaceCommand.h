#pragma once
#include <string>

#include "app/AppOptions.h"

namespace CLI {
class App;
}

namespace lapline {

// `lapline race --track N --laps L --mode season|pvp|knockout --car K [--autopilot]
// [--report FILE.json] [--headless]`: straight into one race, as if the menu's choices had
// been made and the race-start offer declined. Headless with the autopilot it runs as fast as
// the machine allows and prints the race in the terminal.
void addRaceCommand(CLI::App& cli, AppOptions& o);
// The options that can be checked before anything starts; a message with the valid range.
std::string checkRace(const AppOptions& o);
int runRace(Engine& engine, const AppOptions& o);

// The number of cars track `track`'s race manager can make (0 when it has none), read from the
// scene's file with no callback run: nothing is stored by asking. On a scene that cannot be
// read, 0 and the reason in `error`.
int trackCarCount(Engine& engine, int track, std::string& error);

}  // namespace lapline

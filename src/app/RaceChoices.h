#pragma once
#include <string>

namespace lapline {

// The choices the menu makes before a race, made for a race entered from the command line or
// played back from a replay: the mode flags, pole, the lap total, the track, then the race
// reset a track button performs. `mode` is "season", "pvp" or "knockout".
void applyRaceChoices(const std::string& mode, bool pole, int laps, int track);

}  // namespace lapline

#pragma once
#include "platform/audio/Song.h"

namespace lapline {

// The game's two pieces of music, written here as scores for `Song`: a calm one for the
// menus ("menuMusic", A minor, 84 beats a minute, 36 bars: about 103 s before it comes round)
// and a driving one for the races ("raceMusic", E minor, 128 beats a minute, 44 bars: 82.5 s).
// Each has sections of its own (an intro, a theme, a melody, a break or bridge, a return), so
// nothing repeats within the first minute. Their levels are set for the game's music volume
// (0.15, "Music" 1): the menu's heard at about −24 dBFS, the race's about 9 dB under the
// player's engine at full throttle as the chase camera hears it.
struct GameMusic {
  static Song menu();
  static Song race();
};

}  // namespace lapline

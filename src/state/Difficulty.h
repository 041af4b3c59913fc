#pragma once

namespace lapline {

// How hard the opponents drive, chosen in the menu's settings and kept in the store as
// "Difficulty": 1 easy, 2 normal, 3 hard. An absent key, or any other value, reads as normal.
enum class Difficulty { Easy = 1, Normal = 2, Hard = 3 };

struct DifficultyCurve {
  static constexpr const char* kKey = "Difficulty";
  static constexpr int kTracks = 7;

  static Difficulty stored();
  static void store(Difficulty d);
  static const char* name(Difficulty d);  // "easy", "normal", "hard"

  // The opponents' pace on a track (its build index, 1 … kTracks): the share of their own
  // target speeds they drive at, 1 being the strength the tracks give them. It rises track by
  // track from the first to the last; hard is 1 on every track. A track number outside the
  // list gives 1: a scene that is not one of the season's tracks keeps its cars as it sets them.
  static float pace(Difficulty d, int track);
};

}  // namespace lapline

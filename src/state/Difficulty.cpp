#include "state/Difficulty.h"

#include "platform/store/Store.h"

namespace lapline {

Difficulty DifficultyCurve::stored() {
  switch (Store::getInt(kKey)) {
    case 1: return Difficulty::Easy;
    case 3: return Difficulty::Hard;
    default: return Difficulty::Normal;
  }
}

void DifficultyCurve::store(Difficulty d) { Store::setInt(kKey, static_cast<int>(d)); }

const char* DifficultyCurve::name(Difficulty d) {
  return d == Difficulty::Easy ? "easy" : d == Difficulty::Hard ? "hard" : "normal";
}

float DifficultyCurve::pace(Difficulty d, int track) {
  if (track < 1 || track > kTracks) return 1.0f;
  // Pace on the first and on the last track, straight between. Measured against the autopilot
  // (the race test of the curve prints the table): easy leaves a newcomer on keys well ahead
  // on the first track and stays over a quarter slower everywhere; normal starts well over a
  // tenth slower and ends at the tracks' own strength.
  struct Ends { float first, last; };
  Ends e{1.0f, 1.0f};
  if (d == Difficulty::Easy) e = {0.62f, 0.70f};
  else if (d == Difficulty::Normal) e = {0.87f, 1.0f};
  const float t = static_cast<float>(track - 1) / static_cast<float>(kTracks - 1);
  return e.first + (e.last - e.first) * t;
}

}  // namespace lapline

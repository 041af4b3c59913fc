#pragma once
#include <string>

#include "platform/scene/Behaviour.h"

namespace lapline {

// Turns a number of seconds into "MM:SS.hh" text. Nothing in the race calls it; it is there
// for scenes and end panels that want a stopwatch look.
class FormatSecondsScript : public Behaviour {
 public:
  // Hundredths are cut, never rounded; minutes are not capped (100 min shows three digits);
  // a negative input keeps its sign in every field ("-01:-05.-20").
  std::string FormatSeconds(float elapsed) const { return format(elapsed); }
  static std::string format(float elapsed);
};

}  // namespace lapline

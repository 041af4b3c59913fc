/*
 * Cuts a time in seconds to whole hundredths first, then splits that one integer into the fields
 * of a stopwatch text.
 */
#include "race/FormatSecondsScript.h"

#include <cmath>
#include <cstdlib>

#include "platform/scene/TypeRegistry.h"
#include "race/RaceText.h"

namespace lapline {

std::string FormatSecondsScript::format(float elapsed) {
  // Single precision on purpose: 59.999 s must give 5999 hundredths, not 6000.
  const float scaled = elapsed * 100.0f;
  const long long t = RaceText::truncate(scaled);
  // 75.5 s is 7550 hundredths: 1 minute, 1550 / 100 = 15 seconds and 50 hundredths, "01:15.50".
  const long long minutes = t / 6000, seconds = (t % 6000) / 100, hundredths = t % 100;
  return RaceText::padded(minutes, 2) + ":" + RaceText::padded(seconds, 2) + "." + RaceText::padded(hundredths, 2);
}

LAPLINE_REGISTER_TYPE(FormatSecondsScript) {}

}  // namespace lapline

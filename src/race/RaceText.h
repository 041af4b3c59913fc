#pragma once
#include <string>

namespace lapline {

// The number-to-text rules the race displays share (clock, penalty, lap numbers).
class RaceText {
 public:
  // Toward zero, saturating at the long long range; NaN gives 0 (bad scene values never crash).
  static long long truncate(double v);
  // Zero-padded to at least `digits` digits, the sign in front: padded(-5, 2) = "-05".
  static std::string padded(long long v, int digits);
  // Toward zero into int, saturating (a clock field from a float of any size).
  static int truncateToInt(double v);
  // Numeric pattern "00:00": rounded to whole (half away from zero), at least four digits,
  // a colon before the last two. 7.6 -> "00:08", 75.2 -> "00:75", 12345 -> "123:45".
  static std::string penalty(float seconds);
};

}  // namespace lapline

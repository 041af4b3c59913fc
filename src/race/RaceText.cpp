/*
 * Turns race numbers into display text: doubles are clamped into integer range before any cast,
 * then the digits are padded and the sign goes on last.
 */
#include "race/RaceText.h"

#include <cmath>
#include <limits>

namespace lapline {

long long RaceText::truncate(double v) {
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  constexpr double kMax = 9.2e18;  // just inside long long, so the cast is defined
  if (v >= kMax) return static_cast<long long>(kMax);
  if (v <= -kMax) return -static_cast<long long>(kMax);
  return static_cast<long long>(v);
}

std::string RaceText::padded(long long v, int digits) {
  // Negated as unsigned, since the lowest long long has no positive signed counterpart.
  std::string s = std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

int RaceText::truncateToInt(double v) {
  const long long i = truncate(v);
  if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(i);
}

std::string RaceText::penalty(float seconds) {
  // Rounded before the sign is tested, so -0.4 becomes 0 and shows "00:00" without a minus.
  const long long n = truncate(std::round(static_cast<double>(seconds)));
  std::string digits = padded(n < 0 ? -n : n, 4);
  digits.insert(digits.size() - 2, 1, ':');
  return n < 0 ? "-" + digits : digits;
}

}  // namespace lapline

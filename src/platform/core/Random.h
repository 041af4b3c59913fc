#pragma once
#include <cstdint>

namespace lapline {

// Uniform random numbers for the game. Headless runs seed it fixed so every run repeats.
class Random {
 public:
  static void seed(uint64_t s);
  // Uniform in [min, max] (both ends included, like a designer expects of a range).
  static float range(float min, float max);
  // Uniform integer in [min, max).
  static int rangeInt(int min, int maxExclusive);
  static float value() { return range(0.0f, 1.0f); }
};

}  // namespace lapline

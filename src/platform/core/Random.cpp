/*
 * Draws from one shared generator that starts from a fixed seed, so the same calls in the same
 * order repeat. A reversed range returns min instead of reaching the distribution.
 */
#include "platform/core/Random.h"

#include <random>

namespace lapline {
namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e(12345);
  return e;
}
}  // namespace

void Random::seed(uint64_t s) { engine().seed(s); }

float Random::range(float min, float max) {
  if (max < min) return min;
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return static_cast<float>(min + (max - min) * d(engine()));
}

int Random::rangeInt(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(engine());
}

}  // namespace lapline

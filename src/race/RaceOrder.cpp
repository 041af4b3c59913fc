/*
 * Compares standings key by key and ranks indices, so the caller's list stays in its own order.
 */
#include "race/RaceOrder.h"

#include <algorithm>
#include <numeric>

namespace lapline {

bool RaceOrder::ahead(const RaceStanding& a, const RaceStanding& b) {
  if (a.finished != b.finished) return a.finished;
  if (a.finished) return a.finishTime < b.finishTime;
  if (a.laps != b.laps) return a.laps > b.laps;
  if (a.checkpoint != b.checkpoint) return a.checkpoint > b.checkpoint;
  return a.toNext < b.toNext;
}

std::vector<int> RaceOrder::rank(const std::vector<RaceStanding>& cars) {
  std::vector<int> order(cars.size());
  std::iota(order.begin(), order.end(), 0);
  // If car 2 is a lap ahead and cars 0 and 1 are equal, the result is 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ahead(cars[a], cars[b]); });
  return order;
}

}  // namespace lapline

/*
 * Keeps three things in step: the stored car index, the name on the label and the car on show. The
 * first frame and both buttons end in choose(), which stores the index, sets the label and then
 * runs the showcase forward. The showcase's position is only counted here, not read back, so it
 * holds only while nothing else steps it.
 */
#include "platform/vehiclegame/CarCarousel.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/store/Store.h"

namespace lapline {

void CarCarousel::onFirstFrame() {
  int n = static_cast<int>(carNames.size());
  if (n == 0) {
    Log::warning("CarCarousel on " + gameObject().path() + ": no cars in carNames; CurrentVehicle stays as stored");
    return;
  }
  int stored = Store::getInt("CurrentVehicle");
  int clamped = std::clamp(stored, 0, n - 1);
  if (clamped != stored)
    Log::warning("CarCarousel: stored CurrentVehicle " + std::to_string(stored) + " is outside the " + std::to_string(n) +
                 " cars; using " + std::to_string(clamped));
  shown_ = 0;  // the showcase starts on its first car
  choose(clamped);
}

void CarCarousel::Next() {
  int n = static_cast<int>(carNames.size());
  if (n > 0) choose((current_ + 1) % n);
}

void CarCarousel::Previous() {
  int n = static_cast<int>(carNames.size());
  // Adding n first keeps the sum from going negative: with 5 cars, 0 becomes (0 + 5 - 1) % 5 = 4.
  if (n > 0) choose((current_ + n - 1) % n);
}

// Needs an index within carNames, so callers leave an empty list alone; that also keeps size above
// 0 for the modulo.
void CarCarousel::choose(int index) {
  current_ = index;
  Store::setInt("CurrentVehicle", current_);
  if (Text* t = label.tryGet()) t->text = carNames[static_cast<size_t>(current_)];
  int size = showcaseSize > 0 ? showcaseSize : static_cast<int>(carNames.size());
  int target = current_ % size;
  // Going back means going round: with a showcase of 3, from car 1 to car 0 takes (0 - 1 + 3) % 3
  // = 2 steps.
  for (int steps = (target - shown_ + size) % size; steps > 0; --steps) {
    // Runs a copy, so a handler that changes onStep cannot upset the loop.
    std::vector<Binding> handlers = onStep;
    for (const Binding& b : handlers) guardedCall(*this, "onStep " + b.type + "." + b.op, [&] { b.invoke(); });
  }
  shown_ = target;
}

LAPLINE_REGISTER_TYPE(CarCarousel) {
  type.field("carNames", &CarCarousel::carNames)
      .field("label", &CarCarousel::label)
      .field("onStep", &CarCarousel::onStep)
      .field("showcaseSize", &CarCarousel::showcaseSize)
      .property<int>("current", [](const CarCarousel& c) { return c.current(); }, [](CarCarousel&, const int&) {})
      .op("Next", &CarCarousel::Next)
      .op("Previous", &CarCarousel::Previous);
}

}  // namespace lapline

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
  current_ = 0;
  step(clamped);
}

void CarCarousel::Next() { step(1); }

// Backwards is forwards all the way round but one, so the showcase (which only steps
// forwards) stays in step.
void CarCarousel::Previous() { step(std::max(0, static_cast<int>(carNames.size()) - 1)); }

void CarCarousel::step(int forward) {
  int n = static_cast<int>(carNames.size());
  if (n == 0) return;
  for (int i = 0; i < forward; ++i) {
    current_ = (current_ + 1) % n;
    std::vector<Binding> handlers = onStep;
    for (const Binding& b : handlers) guardedCall(*this, "onStep " + b.type + "." + b.op, [&] { b.invoke(); });
  }
  write();
}

void CarCarousel::write() {
  Store::setInt("CurrentVehicle", current_);
  if (Text* t = label.tryGet()) t->text = carNames[static_cast<size_t>(current_)];
}

LAPLINE_REGISTER_TYPE(CarCarousel) {
  type.field("carNames", &CarCarousel::carNames)
      .field("label", &CarCarousel::label)
      .field("onStep", &CarCarousel::onStep)
      .property<int>("current", [](const CarCarousel& c) { return c.current(); }, [](CarCarousel&, const int&) {})
      .op("Next", &CarCarousel::Next)
      .op("Previous", &CarCarousel::Previous);
}

}  // namespace lapline

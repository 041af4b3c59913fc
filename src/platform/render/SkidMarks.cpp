#include "platform/render/SkidMarks.h"

#include <algorithm>
#include <cmath>

namespace lapline {

void SkidMarks::add(const SkidSegment& s) {
  ring_[static_cast<size_t>(head_)] = s;
  ring_[static_cast<size_t>(head_)].age = 0;
  head_ = (head_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
  ++laid_;
}

void SkidMarks::step(float dt) {
  if (dt <= 0) return;
  for (int k = 0; k < count_; ++k) ring_[static_cast<size_t>(index(k))].age += dt;
  // All age alike, so the expired ones are the oldest: let them go from the tail.
  while (count_ > 0 && newest(count_ - 1).age >= kLifeSeconds) --count_;
}

float SkidMarks::alpha(int k) const {
  const SkidSegment& s = newest(k);
  const float byAge = std::clamp(1.0f - s.age / kLifeSeconds, 0.0f, 1.0f);
  // The last kFadeTail places before the ring comes round to overwrite them.
  const float byPlace = std::clamp(static_cast<float>(kCapacity - k) / kFadeTail, 0.0f, 1.0f);
  return std::clamp(s.strength, 0.0f, 1.0f) * byAge * std::sqrt(byAge) * byPlace;
}

}  // namespace lapline

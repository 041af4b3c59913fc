#pragma once
#include <unordered_map>

#include "platform/core/Vector3.h"

namespace lapline {

class CarController;

// How hard each car was knocked this frame: how much its body's velocity changed since the
// frame before, m/s. Braking and cornering change it by well under a metre a second in a frame;
// a wall, another car or a hard landing by several. The sound's thump and the sparks both hear
// this one measure.
class KnockMeter {
 public:
  // The change of velocity since this car's last measure, m/s (zero the first time).
  Vector3 measure(const CarController* car, const Vector3& velocity);
  void clear() { last_.clear(); }

 private:
  std::unordered_map<const CarController*, Vector3> last_;
};

}  // namespace lapline

#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Vector3.h"

namespace lapline {

class CarController;
class Scene;

// The car controllers of a scene in scene order, looked up again only when the scene's tree or
// components changed: the vehicle package's once-a-frame modules (sounds, effects) walk these
// rather than every component.
class SceneCars {
 public:
  const std::vector<CarController*>& of(Scene& scene);
  void clear() {
    cars_.clear();
    scene_ = nullptr;
  }

 private:
  std::vector<CarController*> cars_;
  const Scene* scene_ = nullptr;
  uint64_t version_ = 0;
};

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

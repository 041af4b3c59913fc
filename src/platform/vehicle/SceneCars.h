#pragma once
#include <cstdint>
#include <vector>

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

}  // namespace lapline

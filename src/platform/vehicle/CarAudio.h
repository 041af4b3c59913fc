#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/EngineModule.h"

namespace lapline {

class CarController;

// The vehicle package's sounds: once a frame every running car tells the audio layer its
// engine revolutions and load, its worst tyre slip, and how much speed it lost to a knock.
class CarAudio : public EngineModule {
 public:
  void onDraw(Scene& scene) override;
  void onSceneEnded(Scene&) override {
    lastVelocity_.clear();
    cars_.clear();
    carsOf_ = nullptr;
  }

  // The engine's revolutions a minute from the road speed and gear: idle at rest, climbing
  // through each gear's share of the top speed, falling back at each change up.
  static float rpm(const CarController& car);
  static constexpr float kIdleRpm = 900, kRedlineRpm = 6800;

 private:
  std::unordered_map<const CarController*, Vector3> lastVelocity_;
  std::vector<CarController*> cars_;  // of scene `carsOf_` at its version `carsVersion_`
  const Scene* carsOf_ = nullptr;
  uint64_t carsVersion_ = 0;
};

}  // namespace lapline

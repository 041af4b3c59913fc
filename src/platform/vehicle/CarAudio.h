#pragma once
#include "platform/scene/EngineModule.h"
#include "platform/vehicle/KnockMeter.h"
#include "platform/vehicle/SceneCars.h"

namespace lapline {

class CarController;

// The vehicle package's sounds: once a frame every running car tells the audio layer its
// engine revolutions and load, its worst tyre slip, and how much speed it lost to a knock.
class CarAudio : public EngineModule {
 public:
  void onDraw(Scene& scene) override;
  void onSceneEnded(Scene&) override {
    knocks_.clear();
    cars_.clear();
  }

  // The engine's revolutions a minute from the road speed and gear: idle at rest, climbing
  // through each gear's share of the top speed, falling back at each change up.
  static float rpm(const CarController& car);
  static constexpr float kIdleRpm = 900, kRedlineRpm = 6800;

 private:
  KnockMeter knocks_;
  SceneCars cars_;
};

}  // namespace lapline

/*
 * Each frame onDraw gathers one CarSound per active car from its controller, wheels and body, with
 * rpm() deriving the engine note from speed and gear.
 */
#include "platform/vehicle/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Wheel.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

float CarAudio::rpm(const CarController& car) {
  // A stopped engine gives 0, not idle, while onDraw still reports the car's slip and knocks.
  if (!car.engineRunning) return 0;
  int gears = std::max(1, car.gears);
  float span = std::max(1.0f, car.topSpeed / static_cast<float>(gears));
  // Reverse (-1) and neutral (0) count as first gear.
  int gear = std::clamp(car.currentGear, 1, gears);
  float within = std::clamp((car.speed - span * static_cast<float>(gear - 1)) / span, 0.0f, 1.1f);
  // First gear starts from idle; the higher gears pick up at a third of the range.
  float from = gear == 1 ? 0.0f : 0.35f;
  // With topSpeed 220 and 5 gears a gear spans 44 km/h, so 66 km/h in second is halfway: 900 +
  // 5900 * 0.675, about 4883. A gear change scales only the part above idle.
  return kIdleRpm + (kRedlineRpm - kIdleRpm) * (from + (1 - from) * within) * (car.changingGear ? 0.85f : 1.0f);
}

void CarAudio::onDraw(Scene& scene) {
  AudioBackend& audio = AudioBackend::current();
  for (CarController* car : cars_.of(scene)) {
    if (car->destroyed() || !car->isActiveAndEnabled()) continue;
    CarSound s;
    s.position = car->gameObject().transform().position();
    s.rpm = rpm(*car);
    s.load = std::clamp(car->input.gas, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
      WheelHit hit;
      // Left and right slides count alike; a wheel off the ground adds nothing.
      if (Wheel* w = car->wheel(i); w && w->getGroundHit(hit)) s.slip = std::max(s.slip, std::fabs(hit.sidewaysSlip));
    }
    if (RigidBody* body = car->body()) s.impact = knocks_.measure(car, body->velocity()).magnitude();
    audio.carSound(car, s);
  }
}

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<CarAudio>("car-audio");
}  // namespace

}  // namespace lapline

#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/EngineModule.h"
#include "platform/vehicle/KnockMeter.h"
#include "platform/vehicle/SceneCars.h"

namespace lapline {

class CarController;
struct SceneEffects;
class Wheel;

// The vehicle package's tyre and body effects: once a frame, in the drawing phase, every
// running car's wheels leave smoke and skid marks where they slide on the road and throw up
// dust where they run on the ground beside it, and a hard knock (the one the thump sounds for)
// throws sparks. What they leave goes into the scene's SceneEffects, which the renderer draws.
//
// A module over every car controller, as the car's sounds are, rather than a component in each
// car's template: every car of every scene (the opponents', the garage's) has them with no
// scene data, and one place keeps the per-wheel state. It only reads the wheels' contact
// results and the bodies' velocities after the frame's physics steps and draws its own random
// numbers, so it never changes what the physics does: a race runs the same with or without it.
// Its cost is a few microseconds a frame (fixed pools, nothing allocated once a car is known),
// so headless runs keep it: a scenario's screenshot shows the smoke of the slide before it.
class CarEffects : public EngineModule {
 public:
  // What one wheel stands on this frame.
  struct Contact {
    bool grounded = false;
    bool onRoad = false;  // on the "Road" layer (asphalt), or anywhere in a scene without one; else the ground beside it
    float slip = 0;       // m/s: the tyre's slip along and across its rolling direction together
    float speed = 0;      // m/s of the car over the ground
  };
  // How much of each effect the wheel gives, 0..1.
  struct Emission {
    float smoke = 0, skid = 0, dust = 0;
  };
  static Emission emissionOf(const Contact& c);

  static constexpr float kSmokeSlip = 3.0f;  // m/s of slip where smoke begins
  static constexpr float kSkidSlip = 2.5f;   // m/s of slip where a tyre starts to mark the road
  static constexpr float kDustSpeed = 4.0f;  // m/s over the ground beside the road where dust begins

  // How a kind of puff is born, for `amount` 0..1 of it: per second a wheel, where (m above
  // the contact, scattered), how fast (the share of the car's velocity it keeps, scattered,
  // rising), how long (s) and large (m) it lives, how the air moves it, its shade of its colour
  // and its opacity.
  struct PuffRecipe {
    float perSecond, lift, spread, carry, scatter, rise, life, lifeSpread, size0, size1, size1Gain, gravity, drag, shade,
        shadeSpread, alpha, alphaGain;
  };

  void onSceneStarting(Scene& scene) override;
  void onDraw(Scene& scene) override;
  void onSceneEnded(Scene&) override;

  // The dust of the ground beside the road in the scene now running (its track's verge colour).
  const Color& dustColor() const { return dust_; }

 private:
  struct WheelTrail {
    Vector3 last;        // where the mark's last segment ended
    Vector3 lastSide;    // half the tyre's width across, at `last`
    bool laying = false; // a mark is being laid
    float smokeDue = 0, dustDue = 0;  // particles owed, carried between frames
  };
  struct CarState {
    std::array<WheelTrail, 4> wheels;
    Vector3 lastPosition;
    bool seen = false;
  };

  void wheelEffects(SceneEffects& fx, Wheel& w, WheelTrail& trail, const Vector3& bodyVelocity, float dt, int roadLayer);
  void emitPuffs(SceneEffects& fx, float& due, float amount, const PuffRecipe& r, const Color& color, const Vector3& at,
                 const Vector3& bodyVelocity, float dt);
  void sparks(SceneEffects& fx, const CarController& car, const Vector3& velocity, const Vector3& knock);
  // Uniform in [0, 1), from the module's own sequence (never the game's).
  float random();
  // Each axis uniform in [-1, 1).
  Vector3 randomSpread();

  SceneCars cars_;
  KnockMeter knocks_;
  std::unordered_map<const CarController*, CarState> state_;
  Color dust_;
  uint32_t seed_ = 1;
};

}  // namespace lapline

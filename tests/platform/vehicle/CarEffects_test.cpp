// The tyres' and knocks' effects: what a wheel gives by its slip and ground, and whole cars
// sliding on a road, running on the ground beside it and hitting a wall, with the effects'
// switches, and the physics left exactly as it runs without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/LayerTable.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SceneEffects.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarEffects.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

TEST(CarEffectsRules, SlipOnTheRoadSmokesAndMarksGroundBesideItDusts) {
  using C = CarEffects::Contact;
  struct Case {
    const char* what;
    C contact;
    bool smoke, skid, dust;
  } cases[] = {
      {"rolling on the road", {true, true, 0.5f, 25}, false, false, false},
      {"just under the marking slip", {true, true, CarEffects::kSkidSlip - 0.1f, 25}, false, false, false},
      {"marking but not yet smoking", {true, true, CarEffects::kSkidSlip + 0.3f, 25}, false, true, false},
      {"sliding on the road", {true, true, 8, 20}, true, true, false},
      {"a burnout at a stand-still", {true, true, 9, 0}, true, true, false},
      {"in the air, sliding", {false, true, 8, 20}, false, false, false},
      {"running beside the road", {true, false, 0.5f, 20}, false, false, true},
      {"sliding beside the road", {true, false, 8, 3}, false, false, true},
      {"crawling beside the road", {true, false, 0.5f, CarEffects::kDustSpeed - 1}, false, false, false},
  };
  for (const Case& c : cases) {
    CarEffects::Emission e = CarEffects::emissionOf(c.contact);
    EXPECT_EQ(e.smoke > 0, c.smoke) << c.what;
    EXPECT_EQ(e.skid > 0, c.skid) << c.what;
    EXPECT_EQ(e.dust > 0, c.dust) << c.what;
  }
}

// A road 100 m wide along z, and the ground beside it from x = 50 on; the car stands on one
// of them. A wall across the road 30 m ahead when asked.
std::string world(float carX, bool wall) {
  std::string s = R"({"objects": [
    {"name": "ROAD", "layer": "Road", "components": [{"type": "MeshCollider",
      "vertices": [[-50, 0, -300], [50, 0, -300], [50, 0, 300], [-50, 0, 300]], "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Ground", "components": [{"type": "MeshCollider",
      "vertices": [[50, 0, -300], [400, 0, -300], [400, 0, 300], [50, 0, 300]], "triangles": [0, 2, 1, 0, 3, 2]}]},)";
  if (wall) s += R"({"name": "Wall", "position": [0, 1, 30], "components": [{"type": "BoxCollider", "size": [100, 2, 1]}]},)";
  return s + R"({"template": "cars/Hatchback", "name": "Car", "position": [)" + std::to_string(carX) + R"(, 0, 0]}]})";
}

// The world with the car in it, the road's layer named as the game's scene list names it,
// run until the car has settled on its wheels.
CarController& carIn(test::TestWorld& w, float carX, bool wall) {
  LayerTable::setName(9, "Road");
  w.loadText(world(carX, wall));
  auto& car = *w.scene().find("/Car")->getComponent<CarController>();
  w.frames(30);
  return car;
}

class CarEffectsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    particles_ = RenderQuality::particles;
    skids_ = RenderQuality::skidMarks;
  }
  void TearDown() override {
    RenderQuality::particles = particles_;
    RenderQuality::skidMarks = skids_;
  }

  struct Seen {
    uint64_t puffs = 0, skids = 0;  // puffs emitted (and sparks among them), skid segments laid
    int sparks = 0;                 // the most sparks in flight at once
    Color lastPuff;
    Vector3 carAt;
  };
  // Runs the car on `input` for `seconds`, counting what the effects held each frame.
  static void run(test::TestWorld& w, CarController& car, const VehicleInput& input, float seconds, Seen& seen) {
    car.setScriptedInput(input);
    for (int f = 0; f < int(seconds * 60); ++f) {
      w.frames(1);
      const SceneEffects* fx = SceneEffects::find(w.scene());
      if (!fx) continue;
      int sparks = 0;
      for (int i = 0; i < fx->particles.count(); ++i)
        if (fx->particles[i].look == Particle::Look::Streak) ++sparks;
        else seen.lastPuff = fx->particles[i].color;
      seen.sparks = std::max(seen.sparks, sparks);
      seen.puffs = fx->particles.emitted();
      seen.skids = fx->skids.laid();
    }
    seen.carAt = car.gameObject().transform().position();
  }
  // Up to speed gently, then full lock with the handbrake on: the car slides.
  static Seen slide(bool particles, bool skids) {
    RenderQuality::particles = particles;
    RenderQuality::skidMarks = skids;
    test::TestWorld w(LAPLINE_DEFAULT_ASSETS);
    CarController& car = carIn(w, 0, false);
    Seen gentle, seen;
    run(w, car, {0.6f, 0, 0}, 6, gentle);
    EXPECT_EQ(gentle.puffs + gentle.skids, 0u) << "a gentle drive leaves nothing";
    EXPECT_GT(car.speed, 40.0f);
    run(w, car, {0, 0, 1, 1}, 2.0f, seen);
    return seen;
  }

  bool particles_ = true, skids_ = true;
};

TEST_F(CarEffectsRun, ASlideOnTheRoadSmokesAndMarksItWithoutSparks) {
  Seen s = slide(true, true);
  EXPECT_GT(s.puffs, 5u);
  EXPECT_GT(s.skids, 10u);
  EXPECT_EQ(s.sparks, 0) << "braking and sliding is no knock";
  EXPECT_NEAR(s.lastPuff.r, s.lastPuff.b, 0.05f) << "smoke is grey-white";
}

TEST_F(CarEffectsRun, TheSwitchesTurnEachOffAndThePhysicsRunsTheSame) {
  Seen both = slide(true, true), smokeOnly = slide(true, false), none = slide(false, false);
  EXPECT_GT(smokeOnly.puffs, 0u);
  EXPECT_EQ(smokeOnly.skids, 0u);
  EXPECT_EQ(none.puffs + none.skids, 0u);
  // Exactly the same car at the end: the effects read the physics, never change it.
  EXPECT_EQ(both.carAt, none.carAt);
  EXPECT_EQ(both.carAt, smokeOnly.carAt);
}

TEST_F(CarEffectsRun, RunningBesideTheRoadThrowsDustInTheGroundsColourAndNoSmoke) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS);
  CarController& car = carIn(w, 150, false);
  Seen s;
  run(w, car, {0.6f, 0, 0}, 4, s);
  EXPECT_GT(s.puffs, 10u);
  EXPECT_EQ(s.skids, 0u);
  EXPECT_GT(s.lastPuff.r, s.lastPuff.b + 0.1f) << "earth-coloured, not grey smoke";
}

TEST_F(CarEffectsRun, AHardHitThrowsSparks) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS);
  CarController& car = carIn(w, 0, true);
  Seen s;
  run(w, car, {0.7f, 0, 0}, 5, s);
  EXPECT_LT(car.gameObject().transform().position().z, 30.0f) << "the wall stopped the car";
  EXPECT_GT(s.sparks, 8);
}

}  // namespace

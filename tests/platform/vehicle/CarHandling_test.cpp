// Each shipped car on a long flat road: its pace in a straight line and in a full-lock circle
// stays in the range its character promises, and a gentle input at speed never spins it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

struct Pace {
  const char* car;
  float to100Min, to100Max;  // s from rest to 100 km/h at full throttle
  float topMin, topMax;      // km/h after 40 s at full throttle
  float circleMin, circleMax;  // km/h settled on full lock at a third of the throttle
  float radiusMax;             // m of that circle
};

// The road is a mesh: a huge box gives imprecise wheel rays far from its centre.
std::string road(const std::string& car) {
  return R"({"objects": [
    {"name": "Road", "components": [{"type": "MeshCollider",
      "vertices": [[-300, 0, -2000], [300, 0, -2000], [300, 0, 2000], [-300, 0, 2000]], "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"template": "cars/)" + car + R"(", "name": "Car", "position": [0, 0, -1900]}]})";
}

class CarPace : public ::testing::TestWithParam<Pace> {
 protected:
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  SceneObject* car = nullptr;
  CarController* cc = nullptr;
  RigidBody* rb = nullptr;

  void SetUp() override {
    w.loadText(road(GetParam().car));
    car = w.scene().find("/Car");
    cc = car->getComponent<CarController>();
    rb = car->getComponent<RigidBody>();
    w.frames(30);
  }
  float slipDegrees() const {
    Vector3 v = rb->velocity();
    return Vector3::angle(Vector3(v.x, 0, v.z), car->transform().forward());
  }
};

}  // namespace

TEST_P(CarPace, StraightLine) {
  const Pace& p = GetParam();
  cc->setScriptedInput({1, 0, 0});
  float to100 = 0, top = 0;
  for (int f = 1; f <= 40 * 60; ++f) {
    w.frames(1);
    if (to100 == 0 && cc->speed >= 100) to100 = f / 60.0f;
    top = std::max(top, cc->speed);
  }
  EXPECT_GE(to100, p.to100Min);
  EXPECT_LE(to100, p.to100Max);
  EXPECT_GE(top, p.topMin);
  EXPECT_LE(top, p.topMax);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.5f) << "runs straight";
}

TEST_P(CarPace, GentleInputAtSpeedThenACircle) {
  const Pace& p = GetParam();
  // Up to 120 km/h straight down the road, then ease into a long bend: the tail stays in line.
  cc->setScriptedInput({1, 0, 0});
  for (int f = 0; f < 60 * 30 && cc->speed < 120; ++f) w.frames(1);
  ASSERT_GE(cc->speed, 120.0f);
  float slip = 0;
  cc->setScriptedInput({0.6f, 0, 0.3f});
  for (int f = 0; f < 120; ++f) {
    w.frames(1);
    slip = std::max(slip, slipDegrees());
  }
  EXPECT_LT(slip, 6.0f) << "a gentle input does not spin it";
  // Full lock at speed: it runs wide or slides, but stays on its wheels.
  float minUp = 1;
  cc->setScriptedInput({0.3f, 0, 1});
  for (int f = 0; f < 120; ++f) {
    w.frames(1);
    minUp = std::min(minUp, car->transform().up().y);
  }
  EXPECT_GT(minUp, 0.85f);

  cc->setScriptedInput({0, 1, 0});
  for (int f = 0; f < 60 * 10 && cc->speed > 2; ++f) w.frames(1);
  cc->setScriptedInput({0.33f, 0, 1});
  w.frames(12 * 60);
  float radius = cc->speed / 3.6f / std::max(1e-3f, std::fabs(rb->angularVelocity().y));
  EXPECT_GE(cc->speed, p.circleMin);
  EXPECT_LE(cc->speed, p.circleMax);
  EXPECT_LE(radius, p.radiusMax);
  EXPECT_GT(car->transform().up().y, 0.95f) << "stays flat on its wheels";
}

// Figures measured by bench/car_figures_bench; the ranges hold each car's character (the
// sports car quickest and fastest, the pickup strong off the line but topping out first).
INSTANTIATE_TEST_SUITE_P(Cars, CarPace,
                         ::testing::Values(Pace{"Hatchback", 7.0f, 10.0f, 178, 188, 15, 32, 9},
                                           Pace{"Rally", 5.5f, 7.5f, 203, 213, 18, 38, 12},
                                           Pace{"Sports", 4.8f, 6.5f, 238, 248, 20, 60, 30},
                                           Pace{"Pickup", 6.3f, 8.5f, 163, 173, 18, 55, 30}),
                         [](const auto& info) { return std::string(info.param.car); });

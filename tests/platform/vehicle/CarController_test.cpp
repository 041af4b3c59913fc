/*
 * Drives the shipped car templates through the real physics on flat ground and checks how the
 * controller answers gas, brake and steer. The model cases share a fixture that loads one car and
 * lets it settle; each drive() call then swaps the input source and steps the world, so phases
 * within a case build on the motion left by the one before. The standalone cases build worlds of
 * their own, for wheel lookup and for repeatable runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/RigidBody.h"
#include "platform/physics/Wheel.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/HeldInput.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A car template on a large flat slab, in the game's own assets (the shipped car models).
class CarTest : public ::testing::TestWithParam<std::string> {
 protected:
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  // Both pointers are borrowed from the scene that w owns, and are filled in by SetUp once the
  // scene is loaded.
  SceneObject* car = nullptr;
  CarController* cc = nullptr;

  void SetUp() override {
    w.load(test::SceneBuilder().floor(2000).car("cars/" + GetParam(), "Car"));
    car = w.scene().find("/Car");
    cc = car->getComponent<CarController>();
    w.frames(60);  // settle on the springs
  }
  // Steps whole frames at 60 a second: 0.5 s is 30 frames, and a part of a frame is dropped. The
  // input source stays set afterwards, so frames stepped later still run under it.
  void drive(float gas, float brake, float steer, float seconds) {
    cc->setInputSource(std::make_shared<HeldInput>(VehicleInput{gas, brake, steer}));
    w.frames(static_cast<int>(seconds * 60));
  }
};

}  // namespace

TEST_P(CarTest, RestsOnItsWheels) {
  EXPECT_NEAR(car->transform().position().y, 0.0f, 0.02f) << "the origin rests on the ground";
  for (int i = 0; i < 4; ++i) {
    Wheel* wh = cc->wheel(i);
    EXPECT_TRUE(wh->isGrounded()) << i;
    // The tyre's look sits on the ground, down the suspension from the mount.
    EXPECT_NEAR(wh->gameObject().findChild("Tyre")->transform().position().y, wh->radius, 0.02f) << i;
  }
  EXPECT_LT(cc->speed, 0.5f);
}

TEST_P(CarTest, AcceleratesSteersRightAndBrakesToAStop) {
  drive(1, 0, 0, 4);
  EXPECT_GT(cc->speed, 50.0f);
  EXPECT_GT(car->transform().position().z, 20.0f);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.01f) << "a symmetric car runs straight";
  EXPECT_GT(cc->currentGear, 1);

  float yaw0 = car->transform().eulerAngles().y;
  drive(0.5f, 0, 1, 1);
  // Yaw wraps at 360, so the plain difference can mislead: from 350 to 20 degrees it is -330,
  // which remainder brings back to a right turn of 30.
  float turned = std::remainder(car->transform().eulerAngles().y - yaw0, 360.0f);
  EXPECT_GT(turned, 10.0f) << "a positive steer turns right (heading toward +x)";
  EXPECT_GT(cc->wheel(0)->steerAngle, 0.0f);

  // The brake is held only until the car is down to 1 km/h, because a brake held at a standstill
  // selects reverse. The 600-frame cap ends the loop if the car never slows, and the check on 300
  // then fails.
  cc->setInputSource(std::make_shared<HeldInput>(VehicleInput{0, 1, 0}));
  int frames = 0;
  while (cc->forwardSpeed() > 1.0f && frames < 600) w.frames(1), ++frames;
  EXPECT_LT(frames, 300) << "stops within 5 s";
  drive(0, 0, 0, 2);
  EXPECT_LT(cc->speed, 1.0f);
  EXPECT_LT(std::fabs(std::remainder(car->transform().eulerAngles().z, 360.0f)), 5.0f) << "still upright";
}

TEST_P(CarTest, BrakeAtAStandstillReverses) {
  drive(0, 1, 0, 2);
  EXPECT_EQ(cc->currentGear, -1);
  EXPECT_LT(cc->forwardSpeed(), -3.0f);
}

TEST_P(CarTest, WheelRpmAndRadiusGiveTheSpeed) {
  drive(1, 0, 0, 3);
  Wheel* fl = cc->wheel(0);
  // One turn covers 2 pi r metres, and 60 / 1000 takes metres a minute to km/h: a 0.3 m wheel at
  // 500 rpm gives about 56.5. The tolerance is 5% of the speed, which leaves room for some tyre
  // slip.
  float wheelKmh = 2 * 3.14159265f * fl->radius * fl->rpm() * 60 / 1000;
  EXPECT_NEAR(wheelKmh, cc->forwardSpeed(), 0.05f * cc->speed);
}

TEST_P(CarTest, FrozenCarDoesNotMoveUntilReleased) {
  auto* rb = car->getComponent<RigidBody>();
  rb->constraints = RigidbodyConstraints::FreezeAll;
  Vector3 at = car->transform().position();
  Quaternion facing = car->transform().rotation();
  drive(1, 0, 1, 2);  // full lock and full gas on the grid
  EXPECT_LT(Vector3::distance(car->transform().position(), at), 1e-3f);
  EXPECT_LT(Quaternion::angle(car->transform().rotation(), facing), 0.01f) << "no yaw on the spot";
  EXPECT_GT(cc->wheel(0)->steerAngle, 30.0f) << "the wheels turn, the body does not";
  // Straightens the wheels while the body is still frozen. The full throttle set here stays in
  // force after the release, and is what moves the car in the last 60 frames.
  drive(1, 0, 0, 0.5f);
  rb->constraints = RigidbodyConstraints::None;
  w.frames(60);
  EXPECT_GT(Vector3::distance(car->transform().position(), at), 2.0f);
}

TEST_P(CarTest, DisabledOrEngineOffGivesNoDrive) {
  cc->engineRunning = false;
  drive(1, 0, 0, 1);
  EXPECT_LT(cc->speed, 0.5f);
  // The engine is switched back on first, so that the second half tests the disabled component
  // alone.
  cc->engineRunning = true;
  cc->setEnabled(false);
  drive(1, 0, 0, 1);
  EXPECT_LT(cc->speed, 0.5f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cc->wheel(i)->motorTorque, 0.0f);
}

TEST(CarControllerWheels, UnsetReferencesFindTheWheelsAndALostWheelIsForgotten) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  // Null overrides clear the template's wheel references, so the controller has to find the wheels
  // itself. Index 0 is the front left and index 3 the rear right.
  w.load(test::SceneBuilder().floor(200).car(
      "cars/Hatchback", "Car", std::nullopt, {{"wheelFL", nullptr}, {"wheelFR", nullptr}, {"wheelRL", nullptr}, {"wheelRR", nullptr}}));
  auto* cc = w.scene().find("/Car")->getComponent<CarController>();
  ASSERT_NE(cc->wheel(3), nullptr);
  EXPECT_EQ(cc->wheel(3)->gameObject().name(), "RR");
  cc->setInputSource(std::make_shared<HeldInput>(VehicleInput{1, 0, 0}));
  w.frames(30);
  // Destroyed under full throttle, so the controller has to keep stepping with three wheels and
  // log no error.
  w.scene().find("/Car/Wheels/FL")->destroy();
  w.frames(60);  // the lost wheel's memory is gone after its frame
  EXPECT_EQ(cc->wheel(0), nullptr);
  EXPECT_EQ(w.errorCount(), 0);
}

// Same scene, same inputs: the same result to the bit, wherever the objects sit in memory.
TEST(CarControllerRuns, AreReproducible) {
  auto run = [](int junk) {
    // The blocks live until the run returns, so the world built after them cannot reuse their
    // memory. Run 0 makes none and run 37 makes 37 of growing size.
    std::vector<std::unique_ptr<int[]>> shuffle;  // moves the next allocations elsewhere
    for (int i = 0; i < junk; ++i) shuffle.push_back(std::make_unique<int[]>(64 + i * 7));
    test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
    w.load(test::SceneBuilder().floor(400).car("cars/Sports", "A").car("cars/Rally", "B", Vector3{6, 0, 0}));
    for (const char* n : {"/A", "/B"})
      w.scene().find(n)->getComponent<CarController>()->setInputSource(std::make_shared<HeldInput>(VehicleInput{1, 0, 0.4f}));
    w.frames(300);
    Vector3 a = w.scene().find("/A")->transform().position(), b = w.scene().find("/B")->transform().position();
    return std::vector<float>{a.x, a.y, a.z, b.x, b.y, b.z};
  };
  // Compared exactly, because a tolerance would hide small differences caused by the order of
  // addresses.
  EXPECT_EQ(run(0), run(37));
}

TEST_P(CarTest, DrivesOnAfterItsMotionBlewUp) {
  // The square of this speed, 1e60, is far past the largest float (about 3.4e38), so working out
  // its magnitude overflows to infinity.
  car->getComponent<RigidBody>()->setVelocity({1e30f, 0, 0});
  w.frames(2);
  EXPECT_TRUE(w.loggedContaining("its motion is no longer finite"));
  Vector3 put = car->transform().position();
  // Fatal on failure, since the distance measured below starts from this position.
  ASSERT_TRUE(std::isfinite(put.x) && std::isfinite(put.y) && std::isfinite(put.z));
  drive(1, 0, 0, 5);
  Vector3 now = car->transform().position();
  EXPECT_GT(now.z - put.z, 20.0f) << "full throttle moves it on";
  EXPECT_GT(cc->speed, 30.0f);
  for (int i = 0; i < 4; ++i) {
    // A wheel keeps its own spin, so it is checked apart from the body.
    EXPECT_TRUE(std::isfinite(cc->wheel(i)->rpm())) << i;
    EXPECT_TRUE(cc->wheel(i)->isGrounded()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CarTest, ::testing::Values("Hatchback", "Sports", "Rally", "Pickup"));

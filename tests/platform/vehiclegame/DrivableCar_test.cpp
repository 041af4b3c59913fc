/*
 * Checks how DrivableCar chooses who drives and what reaches the CarController. In a step the car
 * looks at RaceHudState for the race's progress and at the published ControlModeSource for the
 * control mode, then gives the controller either the player's controls or the AI driver's values.
 * Fakes supply the driver and the manager, so a test sets plain fields, runs steps and reads the
 * result. The body's constraints matter as well: releasing a frozen car starts the race.
 */
#include "platform/vehiclegame/DrivableCar.h"

#include <gtest/gtest.h>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComponentInputSource.h"
#include "platform/vehicle/HeldInput.h"
#include "platform/vehiclegame/ControlModeSource.h"
#include "platform/vehiclegame/RaceHudState.h"
#include "support/TestWorld.h"

namespace lapline::test {

// An AI driver and a race manager that only hold values, as the package sees them.
class FakeDriver : public Behaviour, public AIDriverInput {
 public:
  float steer = 0, accel = 0;
  bool brake = false;
  float aiSteer() const override { return steer; }
  float aiAccel() const override { return accel; }
  bool aiBrake() const override { return brake; }
  float lapTime() const override { return 0; }
  float bestLapTime() const override { return 0; }
};
class FakeManager : public Behaviour, public ControlModeSource {
 public:
  ControlMode mode = ControlMode::Simple;
  // Publishing itself lets the car get the mode through the interface, without knowing this type.
  void onCreate() override { ControlModeSource::publish(this); }
  ControlMode currentControlMode() const override { return mode; }
};

// Registration is what lets the scene JSON below name these types.
LAPLINE_REGISTER_TYPE(FakeDriver) {}
LAPLINE_REGISTER_TYPE(FakeManager) {}

namespace {

struct PackageCar : ::testing::Test {
  TestWorld w;
  DrivableCar* car = nullptr;
  CarController* controller = nullptr;
  FakeDriver* driver = nullptr;

  void SetUp() override {
    w.loadText(R"({"objects": [
      {"name": "Race", "components": [{"type": "RaceHudState"}, {"type": "FakeManager"}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"template": "ai/DriveCar", "name": "Car", "components": [{"type": "FakeDriver"}]}]})");
    SceneObject* o = w.scene().find("/Car");
    car = o->getComponent<DrivableCar>();
    controller = o->getComponent<CarController>();
    driver = o->getComponent<FakeDriver>();
  }
  RaceHudState& hud() { return *RaceHudState::current(); }
  FakeManager& manager() { return *w.scene().find("/Race")->getComponent<FakeManager>(); }
  void steps(int n) {
    // A step is 20 ms, so 50 of them make one second.
    for (int i = 0; i < n; ++i) w.engine().runFrame(0.02);
  }
};

TEST_F(PackageCar, DriverFollowsTheRaceState) {
  struct Row { bool started, finished; VehicleMode before, after; };
  const Row rows[] = {
      {false, false, VehicleMode::AICar, VehicleMode::AICar},  // before the start nothing changes
      {true, false, VehicleMode::AICar, VehicleMode::Player},
      {false, true, VehicleMode::Player, VehicleMode::AICar},
      {true, true, VehicleMode::Player, VehicleMode::AICar},
  };
  // An unfrozen car would set gameStarted itself and spoil the rows that need it false.
  w.scene().find("/Car")->getComponent<RigidBody>()->constraints = RigidbodyConstraints::FreezeAll;
  for (const Row& r : rows) {
    // The mode is set by hand for each row, so no row depends on the result of the one before. The
    // last row shows that finished outweighs started.
    car->vehicleMode = r.before;
    hud().gameStarted = r.started;
    hud().gameFinished = r.finished;
    steps(1);
    EXPECT_EQ(car->vehicleMode, r.after) << r.started << r.finished;
  }
}

TEST_F(PackageCar, InAIModeAfterTheStartTheCarTakesTheDriversInputs) {
  // A finished race puts the car in AI mode. The car is not frozen, so the race also counts as
  // started, without which the driver's values would be held back.
  hud().gameFinished = true;
  // 65/60 is about 1.08, just past full lock, so the clamp has something to cut.
  driver->steer = 65.0f / 60.0f;
  driver->accel = 0.2f;
  steps(3);
  EXPECT_FLOAT_EQ(controller->input.gas, 0.2f);
  EXPECT_FLOAT_EQ(controller->input.brake, 0);
  EXPECT_FLOAT_EQ(controller->input.steer, 1);  // clamped to the controller's range
  // One signed value feeds both pedals: -0.4 gives gas 0 and brake 0.4.
  driver->accel = -0.4f;
  steps(2);
  EXPECT_FLOAT_EQ(controller->input.gas, 0);
  EXPECT_FLOAT_EQ(controller->input.brake, 0.4f);
  driver->brake = true;
  // A script that gives the car to the player's controls gets one step; the AI takes it back.
  controller->playerControls()->takeOver(std::make_shared<HeldInput>(VehicleInput{1, 0, 0}));
  controller->setInputSource(controller->playerControls());
  steps(2);
  // The brake flag means full braking and overrides the 0.4 that accel alone would give.
  EXPECT_FLOAT_EQ(controller->input.brake, 1);
  EXPECT_NE(controller->inputSource(), controller->playerControls().get());
}

TEST_F(PackageCar, ADriverWhoseObjectIsDestroyedDrivesNoMore) {
  // This driver sits on another object, so destroying that object leaves the car and its
  // controller alive for the second read.
  w.scene().find("/Race")->addComponent<FakeDriver>()->accel = 0.5f;
  FakeDriver& far = *w.scene().find("/Race")->getComponent<FakeDriver>();
  ComponentInputSource source(far, far);
  EXPECT_FLOAT_EQ(source.read(*controller).gas, 0.5f);
  w.scene().find("/Race")->destroy();
  // The source outlives its driver and must give 0, not the last 0.5.
  EXPECT_FLOAT_EQ(source.read(*controller).gas, 0);
}

TEST_F(PackageCar, InAIModeBeforeTheStartTheCarStands) {
  // The freeze keeps the race from starting, so the driver's 0.2 must not reach the controller
  // even in AI mode.
  w.scene().find("/Car")->getComponent<RigidBody>()->constraints = RigidbodyConstraints::FreezeAll;
  hud().gameFinished = true;
  driver->accel = 0.2f;
  steps(3);
  EXPECT_FALSE(hud().gameStarted);
  EXPECT_FLOAT_EQ(controller->input.gas, 0);
}

TEST_F(PackageCar, TheRaceStartsWhenTheCountdownReleasesTheCar) {
  RigidBody* body = w.scene().find("/Car")->getComponent<RigidBody>();
  body->constraints = RigidbodyConstraints::FreezeAll;
  steps(5);
  EXPECT_FALSE(hud().gameStarted);
  body->constraints = RigidbodyConstraints::None;
  // A single step after the release is enough for the car to notice it and set gameStarted.
  steps(1);
  EXPECT_TRUE(hud().gameStarted);
}

TEST_F(PackageCar, ControlModeIsReadEveryStep) {
  steps(1);
  EXPECT_EQ(car->controlMode, ControlMode::Simple);
  EXPECT_EQ(controller->inputSource(), controller->playerControls().get());
  // Both modes use the same player controls object; the onScreen flag alone tells keys from
  // on-screen pedals.
  EXPECT_FALSE(controller->playerControls()->onScreen);
  manager().mode = ControlMode::Mobile;
  steps(1);
  EXPECT_EQ(car->controlMode, ControlMode::Mobile);
  EXPECT_EQ(controller->inputSource(), controller->playerControls().get());
  EXPECT_TRUE(controller->playerControls()->onScreen);
}

TEST_F(PackageCar, SpeedAndShiftingComeFromTheController) {
  controller->playerControls()->takeOver(std::make_shared<HeldInput>(VehicleInput{1, 0, 0}));
  steps(150);
  // After three seconds at full throttle the speed is well above zero, so the equality below
  // cannot pass on two zeros.
  EXPECT_GT(car->speed, 20);
  EXPECT_FLOAT_EQ(car->speed, controller->speed);
  EXPECT_EQ(car->shifting, controller->changingGear);
}

// The angle is taken between forward and the velocity with its vertical part dropped: (0, -20, 10)
// counts as (0, 0, 10), giving 0. Without the speed threshold (1, 0, 1) would give 45.
TEST(DrivableCarSlip, SlipAngleIsTheDriftOnTheGround) {
  struct Row { Vector3 velocity; int degrees; };
  const Row rows[] = {
      {{0, 0, 10}, 0},
      {{10, 0, 10}, 45},
      {{10, 0, 0}, 90},
      {{0, 0, -10}, 0},   // reversing straight back is no drift
      {{1, 0, 1}, 0},     // about 5 km/h: too slow to count
      {{0, -20, 10}, 0},  // falling does not count
  };
  for (const Row& r : rows)
    EXPECT_EQ(DrivableCar::slipAngle({0, 0, 1}, r.velocity), r.degrees) << r.velocity.x << "," << r.velocity.z;
}

}  // namespace
}  // namespace lapline::test

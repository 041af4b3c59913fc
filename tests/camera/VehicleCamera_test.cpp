/*
 * Exercises the player's camera through its chase, fixed-anchor and trackside views, along with
 * the lens, blur and flare settings that go with them. The fixture loads a ring of nodes with a
 * car and lets the scene hand the car to the camera; tests then set the car, HUD or input state,
 * run frames and read the result. Expected values that depend on easing assume 60 frames a second,
 * so the frame counts matter. Tilt and flare strength are reached through static calls rather than
 * through the world object.
 */
#include "camera/VehicleCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai/NodePathScene.h"
#include "platform/input/Input.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"

using namespace lapline;
using namespace lapline::test;

namespace {

struct ChaseCamera : ::testing::Test {
  NodeRing ring;
  std::unique_ptr<TestWorld> w;
  VehicleCamera* cam = nullptr;

  // May be called several times in one test. Each call destroys the previous world, so references
  // to its camera, car or components must be fetched again afterwards. The two frames run before
  // the camera is read from manage.
  void start(const std::string& carTemplate = "ai/NodeCar", const std::string& extra = "") {
    w.reset();  // one engine at a time
    w = std::make_unique<TestWorld>();
    w->loadText(nodePathScene(ring, carTemplate, extra));
    w->frames(2);
    cam = VehicleCamera::manage.get();
    ASSERT_NE(cam, nullptr);
  }
  // The tilt is set through static Input calls and does not belong to the world, so it is cleared
  // here to keep it from reaching the next test.
  void TearDown() override { Input::clearAcceleration(); }
  DrivableCar& car() { return *AIControl::CurrentVehicle.get(); }
  Transform& camPose() { return cam->transform(); }
  Vector3 pivot() { return car().transform().position() + Vector3{0, cam->height, 0}; }
  // The starting view comes first in the result, so n presses give n + 1 entries.
  std::vector<int> cycle(int presses) {
    std::vector<int> seen{cam->Switch};
    for (int i = 0; i < presses; ++i) {
      cam->CameraSwitch();
      seen.push_back(cam->Switch);
    }
    return seen;
  }
};

TEST_F(ChaseCamera, TheRaceManagerHandsOverTheCarAndItsOwnAnchorList) {
  start();
  EXPECT_EQ(cam->target.tryGet(), &car().gameObject());
  EXPECT_EQ(cam->cameraSwitchView.get(), car().cameraView.cameraSwitchView.get());  // the same list
  EXPECT_FLOAT_EQ(cam->distance, 6);
  EXPECT_FLOAT_EQ(cam->height, 1.5f);
  EXPECT_FLOAT_EQ(cam->angle, 15);
  EXPECT_EQ(w->errorCount(), 0);
}

// With no anchors, view 0 is already the trackside one, so the second press returns to the chase
// view at -1.
TEST_F(ChaseCamera, ViewsCycleThroughTheAnchorsAndTrackside) {
  start("ai/NodeCarNoViews");
  EXPECT_EQ(cycle(2), (std::vector<int>{-1, 0, -1}));
  start("ai/NodeCar");
  EXPECT_EQ(cycle(5), (std::vector<int>{-1, 0, 1, 2, 3, -1}));
}

// A press of the camera button after the finish must not move the view on, which the second frame
// confirms.
TEST_F(ChaseCamera, AfterTheFinishTheViewStaysOnFour) {
  start();
  hud().gameFinished = true;
  w->frames(1);
  EXPECT_EQ(cam->Switch, 4);
  cam->CameraSwitch();
  w->frames(1);
  EXPECT_EQ(cam->Switch, 4);
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, 0);  // four anchors or fewer: trackside
}

TEST_F(ChaseCamera, TheFirstSpotIsRaisedOverTheSeventhNode) {
  start();
  const Vector3 off = cam->farCameraPosition - ring.position(7);
  EXPECT_LE(std::fabs(off.x), 5);
  EXPECT_LE(std::fabs(off.z), 5);
  EXPECT_GE(off.y, 5);
  EXPECT_LE(off.y, 10);
  EXPECT_FALSE(cam->farCameraView);  // the ring is small: the car is within 100 of it at once
}

TEST_F(ChaseCamera, TracksideSpotsFollowThe100And120Hysteresis) {
  start("ai/NodeCarNoViews");
  cam->Switch = 0;  // no anchors: trackside
  // The distances below rely on this spot. With the car at x = 20, a camera at 140 is exactly 120
  // away and one at 140.5 just beyond; 120 is exactly 100 away and 119.5 just within.
  ASSERT_EQ(car().transform().position(), (Vector3{20, 0, 0}));
  Camera& lens = *cam->getComponent<Camera>();

  // Exactly 120 away with no spot in use: nothing new; the view zooms in to its narrowest.
  cam->farCameraView = false;
  cam->farCameraPosition = {140, 0, 0};
  w->frames(1);
  EXPECT_FALSE(cam->farCameraView);
  EXPECT_EQ(cam->farCameraPosition, (Vector3{140, 0, 0}));
  EXPECT_EQ(camPose().position(), (Vector3{140, 0, 0}));
  EXPECT_FLOAT_EQ(lens.fieldOfView, 10);

  // Beyond 120: a new spot six nodes on from the car's next node, 10 to 15 up.
  cam->farCameraPosition = {140.5f, 0, 0};
  w->frames(1);
  EXPECT_TRUE(cam->farCameraView);
  // Next node 2 plus six gives node 8, the centre that the offsets below are measured from.
  ASSERT_EQ(playerDriver()->nextNode.tryGet(), node(w->scene(), 2));
  const Vector3 off = cam->farCameraPosition - ring.position(8);
  EXPECT_LE(std::fabs(off.x), 5);
  EXPECT_LE(std::fabs(off.z), 5);
  EXPECT_GE(off.y, 10);
  EXPECT_LE(off.y, 15);

  // A spot in use stays in use at exactly 100, and is given up only within it.
  cam->farCameraPosition = {120, 0, 0};
  w->frames(1);
  EXPECT_TRUE(cam->farCameraView);
  cam->farCameraPosition = {119.5f, 0, 0};
  w->frames(1);
  EXPECT_FALSE(cam->farCameraView);
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, 0);
}

TEST_F(ChaseCamera, LineOfSightPullsTheCameraInOnlyForMaskedLayers) {
  // A wall across the road three units behind the car, on layer 8.
  const Vector3 back = Quaternion::euler(0, ring.yaw(1), 0) * Vector3{0, 0, -3};
  // The wall's centre is level with the camera's pivot, 1.5 above the road, so the line from the
  // pivot back to the camera crosses it.
  const Vector3 at = ring.position(1) + back + Vector3{0, 1.5f, 0};
  const std::string wall = R"({"name": "Wall", "layer": 8, "position": [)" + std::to_string(at.x) + "," +
                           std::to_string(at.y) + "," + std::to_string(at.z) + R"(], "rotation": [0, )" +
                           std::to_string(ring.yaw(1)) + R"(, 0], "components": [{"type": "BoxCollider", "size": [8, 8, 0.4]}]})";
  struct Row { uint32_t mask; bool blocked; };
  for (Row r : {Row{0, false}, Row{1u << 8, true}, Row{1u << 9, false}}) {
    start("ai/NodeCar", wall);
    cam->lineOfSightMask.bits = r.mask;
    w->frames(3);
    // The camera stands off along a direction that leans sideways with Xsmooth and is therefore
    // longer than 1 unless Xsmooth is 0. Dividing by its length turns the measured distance back
    // into the multiplier, which is 6 when nothing blocks the view.
    const Vector3 dir = camPose().rotation() * Vector3{cam->Xsmooth / 300.0f, 0, -1};
    const float stands = Vector3::distance(camPose().position(), pivot()) / dir.magnitude();
    if (r.blocked) {
      EXPECT_LT(stands, 3.5f) << r.mask;
      EXPECT_GT(stands, 2.5f) << r.mask;
    } else {
      EXPECT_NEAR(stands, 6, 1e-3) << r.mask;
      EXPECT_NEAR(Vector3::distance(camPose().position(), pivot() + dir * 6.0f), 0, 1e-3) << r.mask;
    }
  }
}

TEST_F(ChaseCamera, StandingStillTheCameraSettlesStraightBehindTiltedByAngle) {
  start();
  w->frames(600);
  EXPECT_NEAR(cam->Xsmooth, 0, 1e-3);
  const Vector3 e = camPose().eulerAngles();
  EXPECT_NEAR(Mathf::deltaAngle(e.y, ring.yaw(1)), 0, 0.05);
  EXPECT_NEAR(Mathf::deltaAngle(e.x, 15), 0, 0.05);
  const Vector3 want = pivot() + camPose().rotation() * Vector3{0, 0, -6};
  EXPECT_NEAR(Vector3::distance(camPose().position(), want), 0, 1e-2);
}

TEST_F(ChaseCamera, RollIsClampedBeforeEasingSoItSettlesJustBeyond45) {
  start();
  Input::setAcceleration({-1, 0, 0});  // tilt target +70
  w->frames(600);
  // The roll is first clamped to 45, then eased by 1/30 of the 25 degrees still left to the target
  // of 70. The next frame clamps it again, so it rests at about 45.83 and not at 45.
  EXPECT_NEAR(cam->zAngleAmount, 45 + 25.0f / 30.0f, 1e-3);
  Input::setAcceleration({0.2f, 0, 0});  // target -14, inside the clamp
  w->frames(600);
  EXPECT_NEAR(cam->zAngleAmount, -14, 1e-2);
}

// A reading of 1e38 times 70 exceeds the float range, and the next one is not a number at all.
// Easing builds each value on the last, so one bad value that got in would stay; the long run with
// a zero reading shows that none did.
TEST_F(ChaseCamera, AWildTiltReadingLeavesTheCameraWhole) {
  start();
  Input::setAcceleration({1e38f, 0, 0});
  w->frames(3);
  Input::setAcceleration({std::nanf(""), 0, 0});
  w->frames(3);
  Input::setAcceleration({0, 0, -1});
  w->frames(600);
  const Vector3 p = camPose().position();
  ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(cam->zAngleAmount, 0, 1e-2) << "the roll eases back once the reading is 0";
  const Vector3 want = pivot() + camPose().rotation() * Vector3{0, 0, -6};
  EXPECT_NEAR(Vector3::distance(p, want), 0, 1e-2);
}

// In one frame the blur falls from 0.4 to about 0.3933, or rises to about 0.4083 at five times the
// rate. A drift of exactly 25 still counts as no drift.
TEST_F(ChaseCamera, MotionBlurRisesForShiftsAndDriftsAbove25) {
  struct Row { bool shifting; int drift; float after; };
  const float dt = 1.0f / 60.0f;
  const Row rows[] = {
      {false, 25, 0.4f - 0.4f * dt},              // decays toward 0
      {false, 26, 0.4f + 0.1f * 5 * dt},          // rises toward 0.5
      {true, 0, 0.4f + 0.1f * 5 * dt},
  };
  for (const Row& r : rows) {
    start();
    MotionBlur& blur = *cam->getComponent<MotionBlur>();
    blur.blurAmount = 0.4f;
    car().shifting = r.shifting;
    hud().driftAmount = r.drift;
    w->frames(1);
    EXPECT_NEAR(blur.blurAmount, r.after, 1e-5) << r.drift << r.shifting;
  }
}

TEST_F(ChaseCamera, BlurWhilePausedAndFieldOfViewWithSpeed) {
  start();
  BlurEffect& blur = *cam->getComponent<BlurEffect>();
  Camera& lens = *cam->getComponent<Camera>();
  hud().gamePaused = true;
  w->frames(1);
  EXPECT_TRUE(blur.enabled());
  hud().gamePaused = false;
  struct Row { float speed, fov; };
  // The field of view fits 60 plus a tenth of the speed: 150 gives 75, while 400 would give 100
  // and is held at 90.
  for (Row r : {Row{0, 60}, Row{150, 75}, Row{400, 90}}) {
    car().speed = r.speed;
    w->frames(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, r.fov) << r.speed;
  }
  EXPECT_FALSE(blur.enabled());
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, 0.3f);
}

TEST_F(ChaseCamera, AFixedViewSitsOnItsAnchor) {
  start();
  cam->Switch = 1;
  w->frames(1);
  const SceneObject* side = car().gameObject().findChild("Views")->findChild("Side");
  EXPECT_NEAR(Vector3::distance(camPose().position(), side->transform().position()), 0, 1e-4);
  EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->fieldOfView, 60);
  // Position matches the anchor after a single frame, but rotation is eased towards it and needs
  // this longer run.
  w->frames(300);
  EXPECT_NEAR(Quaternion::angle(camPose().rotation(), side->transform().rotation()), 0, 0.1);
}

}  // namespace

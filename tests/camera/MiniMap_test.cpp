/*
 * Places the player's car on a raised spot and checks that the map camera looks straight down from
 * above it, with its height taken from the map plane and its heading from the car.
 */
#include "camera/MiniMap.h"

#include <gtest/gtest.h>

#include "ai/NodePathScene.h"

using namespace lapline;
using namespace lapline::test;

TEST(MiniMap, HangsOverTheCarAtTheMapPlanesHeightTurnedWithIt) {
  NodeRing ring;
  TestWorld w;
  w.loadText(nodePathScene(ring, "ai/NodeCarNoViews", R"(
    {"name": "MapPlane", "position": [3, -2, 7]},
    {"name": "MapCam"},
    {"name": "Map", "components": [{"type": "MiniMap", "mapPlane": "/MapPlane", "miniMapCamera": "/MapCam"}]})"));
  w.frames(2);
  // Up a bridge: the camera's height follows the plane, not the car.
  placeCar(ring.position(1) + Vector3{0, 6, 0}, 40);
  w.frames(1);
  const Transform& cam = w.scene().find("/MapCam")->transform();
  const Vector3 car = AIControl::CurrentVehicle.get()->transform().position();
  // The plane's y of -2 plus 25 puts the camera at 23, although the car has been lifted by 6.
  EXPECT_NEAR(Vector3::distance(cam.position(), {car.x, -2 + 25, car.z}), 0, 1e-4);
  const Quaternion want = Quaternion::euler(90, AIControl::CurrentVehicle.get()->transform().eulerAngles().y, 0);
  EXPECT_NEAR(Quaternion::angle(cam.rotation(), want), 0, 0.05);
  // Guards the check above: the car must really have kept its heading of about 40, or the camera
  // could match a car that never turned.
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(90, 40, 0), want), 0, 0.05);
}

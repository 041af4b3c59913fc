// Every shipped car: its models load with the slots the renderer and the garage rely on, its
// template puts the wheels' looks on the wheels and lights its brake lamps while braking, and a
// missing model costs one error while the car still drives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/physics/Wheel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/vehicle/BrakeLights.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehiclegame/CarProfile.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Collects only the materials that meshes use, not the model's whole list. A mesh without a
// material adds an empty name, which makes the exact comparison for the tyres fail.
std::set<std::string> materialNames(const ModelData& m) {
  std::set<std::string> out;
  for (const auto& mesh : m.meshes) out.insert(mesh.material >= 0 ? m.materials[mesh.material].name : "");
  return out;
}

// A flat mesh ground 400 m square, its top at y = 0.
const Json kGround = Json::parse(R"({"name": "Ground", "components": [{"type": "MeshCollider",
  "vertices": [[-200, 0, -200], [200, 0, -200], [200, 0, 200], [-200, 0, 200]], "triangles": [0, 2, 1, 0, 3, 2]}]})");

// The parameter serves both as the template's name under cars/ and as the display name expected in
// the profile.
class CarModels : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CarModels, LoadWithTheirSlotsAndSitOnTheCar) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  // The library is static and outlives a test's world, so it is emptied to make the models load
  // here, where a failure counts in this world's errors.
  ModelLibrary::clear();
  w.load(test::SceneBuilder().object(kGround).car("cars/" + GetParam(), "Car"));
  SceneObject* car = w.scene().find("/Car");
  auto* shell = car->findChild("Body")->findChild("Shell")->getComponent<MeshRenderer>();
  const ModelData* body = ModelLibrary::get(shell->mesh.name);
  ASSERT_NE(body, nullptr);
  std::set<std::string> slots = materialNames(*body);
  // The body may carry further slots, as only these five are required; the tyre model below must
  // match its set exactly.
  for (const char* m : {"paint", "carGlass", "carTrim", "carHeadLight", "carTailLight"}) EXPECT_TRUE(slots.count(m)) << m;
  for (const auto& mat : body->materials)
    if (mat.name == "carHeadLight" || mat.name == "carTailLight") {
      EXPECT_GT(mat.emissive.x, 0.5f) << mat.name;
    }

  auto* cc = car->getComponent<CarController>();
  for (int i = 0; i < 4; ++i) {
    Wheel* wheel = cc->wheel(i);
    auto* look = wheel->gameObject().findChild("Tyre")->getComponent<MeshRenderer>();
    const ModelData* tyre = ModelLibrary::get(look->mesh.name);
    ASSERT_NE(tyre, nullptr);
    EXPECT_EQ(materialNames(*tyre), (std::set<std::string>{"carTyre", "carRim", "carRimShade"}));
    // The wheel model's size is the wheel's, and the wheel sits inside the body's length.
    EXPECT_NEAR(tyre->boundsMax.y, wheel->radius, 0.01f);
    // The mount must lie more than one wheel radius inside each end of the body: with the front
    // bound at 2.0 m and a radius of 0.3 m, it has to be behind 1.7 m.
    Vector3 mount = wheel->transform().localPosition();
    EXPECT_GT(mount.z, body->boundsMin.z + wheel->radius);
    EXPECT_LT(mount.z, body->boundsMax.z - wheel->radius);
  }
  const auto* profile = car->getComponent<CarProfile>();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->displayName, GetParam());
  for (float bar : {profile->speedBar, profile->accelerationBar, profile->gripBar}) {
    EXPECT_GT(bar, 0.0f);
    EXPECT_LE(bar, 1.0f);
  }
  SceneObject* driver = car->findChild("Driver");
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->layer(), 8) << "the Driver layer, hidden in the hood view";
  EXPECT_EQ(w.errorCount(), 0);

  // Brake lamps: off while rolling, on while braking.
  SceneObject* lamps = car->findChild("BrakeLights");
  ASSERT_NE(lamps, nullptr);
  w.frames(30);
  cc->setScriptedInput({1, 0, 0});
  w.frames(60);
  EXPECT_FALSE(lamps->activeSelf());
  cc->setScriptedInput({0, 1, 0});
  // Five frames are enough to light the lamps and too few to stop a car that has had a second of
  // full throttle, so the pedal is still braking and not yet reversing.
  w.frames(5);
  EXPECT_TRUE(lamps->activeSelf());
  EXPECT_TRUE(car->getComponent<BrakeLights>()->lit());
}

INSTANTIATE_TEST_SUITE_P(Cars, CarModels, ::testing::Values("Hatchback", "Rally", "Sports", "Pickup"));

TEST(CarModels, AMissingModelIsOneErrorAndTheCarStillDrives) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  ModelLibrary::clear();
  test::SceneBuilder scene;
  // The override applies to the object added last, the car, and swaps only the shell's mesh; the
  // wheels and physics stay as the template has them.
  scene.object(kGround).car("cars/Hatchback", "Car").last()["overrides"] =
      Json::parse(R"({"Body/Shell": {"components": {"MeshRenderer": {"mesh": "cars/nothing_here.glb"}}}})");
  w.load(scene);
  SceneObject* car = w.scene().find("/Car");
  const std::string name = car->findChild("Body")->findChild("Shell")->getComponent<MeshRenderer>()->mesh.name;
  EXPECT_EQ(ModelLibrary::get(name), nullptr);
  // Asking again must not log again: loading the scene and both lookups together leave a single
  // error.
  EXPECT_EQ(ModelLibrary::get(name), nullptr);
  EXPECT_EQ(w.errorCount(), 1);
  auto* cc = car->getComponent<CarController>();
  cc->setScriptedInput({1, 0, 0});
  w.frames(120);
  EXPECT_GT(cc->speed, 20.0f);
  // Empties the static library again, so the failed lookup is not carried into later tests.
  ModelLibrary::clear();
}

/*
 * Checks how the race's control object picks a car template from the stored number and creates the
 * player's car. Loading the scene publishes the control object, and the first frame creates the
 * car, so the tests that look for a car run a frame first. The choice of index is also tested
 * alone, without a scene.
 */
#include "ai/AIControl.h"

#include <gtest/gtest.h>

#include "ai/NodePathScene.h"
#include "platform/store/Store.h"

using namespace lapline;
using namespace lapline::test;

TEST(AIControl, StoredCarNumbersOutsideTheListTakeTheFirstCar) {
  AIControl c;
  c.CarsTemplates = {TemplateRef{"a"}, TemplateRef{"b"}};
  // With two templates the valid indices are 0 and 1, so 2 and -1 both fall back to 0.
  EXPECT_EQ(c.templateIndexFor(1), 1);
  EXPECT_EQ(c.templateIndexFor(2), 0);
  EXPECT_EQ(c.templateIndexFor(-1), 0);
  c.CarsTemplates.clear();
  // An empty list has no first car to fall back to, so even 0 gives -1.
  EXPECT_EQ(c.templateIndexFor(0), -1);
}

TEST(AIControl, PublishesItselfAndCreatesThePlayersCarAtTheStart) {
  NodeRing ring;
  TestWorld w;
  w.loadText(nodePathScene(ring, "ai/NodeCarNoViews"));
  // Holds before any frame has run; the car is looked up only after one.
  EXPECT_EQ(AIControl::manage.get(), w.scene().find("/Race")->getComponent<AIControl>());
  w.frames(1);
  SceneObject* car = w.scene().find("/PlayerCar");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(AIControl::CurrentVehicle.get(), car->getComponent<DrivableCar>());
  EXPECT_EQ(car->transform().position(), ring.position(1));
  EXPECT_EQ(car->getComponent<AIVehicle>()->nextNode.tryGet(), node(w.scene(), 1));
}

TEST(AIControl, TheStoredCarNumberPicksTheTemplate) {
  struct Row { int stored; size_t anchors; bool warned; };
  // The camera anchors tell the two templates apart: ai/NodeCar has 3 and ai/NodeCarNoViews none.
  // A stored 7 gives the same car as 0, but with a warning.
  for (Row r : {Row{1, 3, false}, Row{0, 0, false}, Row{7, 0, true}}) {
    TestWorld w;
    Store::setInt("CurrentVehicle", r.stored);
    w.loadText(R"({"objects": [{"name": "Race", "components": [
      {"type": "AIControl", "startPoint": "/Race", "CarsTemplates": ["ai/NodeCarNoViews", "ai/NodeCar"]}]}]})");
    w.frames(1);
    ASSERT_NE(AIControl::CurrentVehicle.get(), nullptr) << r.stored;
    EXPECT_EQ(AIControl::CurrentVehicle.get()->cameraView.anchorCount(), r.anchors) << r.stored;
    EXPECT_EQ(w.loggedContaining("is not one of the 2 cars"), r.warned) << r.stored;
  }
}

TEST(AIControl, AnEmptyCarListIsAnErrorAndNoCar) {
  TestWorld w;
  w.loadText(R"({"objects": [{"name": "Race", "components": [{"type": "AIControl"}]}]})");
  w.frames(2);
  EXPECT_EQ(AIControl::CurrentVehicle.get(), nullptr);
  EXPECT_TRUE(w.loggedContaining("CarsTemplates is empty"));
}

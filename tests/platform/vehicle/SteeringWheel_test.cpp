#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/vehicle/SteeringWheel.h"
#include "support/TestWorld.h"

using namespace lapline;

TEST(SteeringWheel, TurnsWithTheDraggedPointerAndSpringsBack) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Wheel", "components": [
    {"type": "Image", "rect": [0, 0, 200, 200]}, {"type": "SteeringWheel", "maxAngle": 180, "returnSpeed": 360}]}]})");
  auto* wheel = w.scene().find("/Wheel")->getComponent<SteeringWheel>();
  Input::queuePointer(100, 10, true);  // the top of the rim
  w.frames(1);
  ASSERT_TRUE(wheel->held());
  Input::queuePointerMove(190, 100);   // a quarter turn clockwise: right
  w.frames(1);
  EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
  EXPECT_NEAR(wheel->value(), 0.5f, 0.01f);
  Input::queuePointerMove(100, 190);   // on past the bottom: clamped at full lock
  w.frames(1);
  Input::queuePointerMove(10, 100);
  w.frames(1);
  EXPECT_EQ(wheel->value(), 1.0f);
  Input::queuePointer(10, 100, false);
  w.frames(60);                        // one second at 360°/s brings it home from 180°
  EXPECT_FALSE(wheel->held());
  EXPECT_EQ(wheel->angle(), 0.0f);
}

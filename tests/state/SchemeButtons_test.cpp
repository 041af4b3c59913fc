/*
 * Checks which sprite each of three control buttons shows after drawSchemeButtons is given a
 * control number. SetUp builds a small scene, gives the six sprites distinct names and hands three
 * scene buttons to the object under test. The tests then read the sprite names back from the Image
 * beside each Button.
 */
#include "state/SchemeButtons.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace lapline {
namespace {

class SchemeButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.loadText(R"({"objects": [
      {"name": "Wheel", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Btns", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Tilt", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Bare", "components": [{"type": "Button"}]}]})");
    // Only the names are filled in, since the tests tell sprites apart by name alone.
    b.defaultSteering.name = "dS";
    b.defaultButtons.name = "dB";
    b.defaultTilt.name = "dT";
    b.pressedSteering.name = "pS";
    b.pressedButtons.name = "pB";
    b.pressedTilt.name = "pT";
    b.steeringButton.set(button("/Wheel"));
    b.btnButton.set(button("/Btns"));
    b.tiltButton.set(button("/Tilt"));
  }
  Button* button(const char* path) { return world.scene().find(path)->getComponent<Button>(); }
  std::string sprite(const char* path) { return world.scene().find(path)->getComponent<Image>()->sprite.name; }

  test::TestWorld world;
  SchemeButtons b;
};

TEST_F(SchemeButtonsTest, OnlyTheChosenSchemeIsHighlighted) {
  struct Row {
    int control;
    const char *wheel, *btns, *tilt;
  };
  const Row rows[] = {
      {1, "pS", "dB", "dT"},  // wheel
      {2, "dS", "pB", "dT"},  // buttons
      {3, "dS", "dB", "pT"},  // tilt
      {0, "dS", "dB", "pT"},  // absent key: as tilt
      {7, "dS", "dB", "pT"},  // any other value: as tilt
  };
  // All rows share one object and scene, so a call must also put back the default sprite of the
  // button highlighted before. In the second row the wheel has to go from pS to dS.
  for (const auto& r : rows) {
    b.drawSchemeButtons(r.control);
    EXPECT_EQ(sprite("/Wheel"), r.wheel) << r.control;
    EXPECT_EQ(sprite("/Btns"), r.btns) << r.control;
    EXPECT_EQ(sprite("/Tilt"), r.tilt) << r.control;
  }
}

TEST_F(SchemeButtonsTest, AButtonWithoutAnImageIsAMissingReference) {
  // This object has a Button but no Image. The wheel is drawn before it, so its new sprite remains
  // after the throw.
  b.btnButton.set(button("/Bare"));
  EXPECT_THROW(b.drawSchemeButtons(1), MissingReference);
  EXPECT_EQ(sprite("/Wheel"), "pS");  // drawn before the failure
}

}  // namespace
}  // namespace lapline

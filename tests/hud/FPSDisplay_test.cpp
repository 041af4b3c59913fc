/*
 * Checks the frame-time label in two ways: first its text from a hand-set deltaTime, then the
 * whole path from running frames to the drawn label. In the second, each frame updates the
 * smoothed time and draws, and the label is read from the last frame's Gui list.
 */
#include <gtest/gtest.h>

#include "hud/FPSDisplay.h"
#include "platform/core/Time.h"
#include "platform/scene/Gui.h"
#include "support/TestWorld.h"

using namespace lapline;

TEST(FPSDisplay, TextFormat) {
  FPSDisplay d;
  d.deltaTime = 1.0f / 60.0f;
  EXPECT_EQ(d.text(), "This is my FPS : 16.7 ms (60 fps)");
  d.deltaTime = 0.04f;
  EXPECT_EQ(d.text(), "This is my FPS : 40.0 ms (25 fps)");
}

TEST(FPSDisplay, SmoothsRealFrameTimeAndDrawsScaledLabel) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Fps", "components": [{"type": "FPSDisplay"}]}]})");
  auto* d = w.scene().find("/Fps")->getComponent<FPSDisplay>();
  Time::setTimeScale(0);  // real time, so a paused race still measures
  w.frames(1);
  // One frame covers a tenth of the gap from 0 to 1/60 s; after 201 frames the remaining gap is
  // negligible.
  EXPECT_NEAR(d->deltaTime, 0.1f / 60.0f, 1e-6f);
  for (int i = 0; i < 200; ++i) w.frames(1);
  EXPECT_NEAR(d->deltaTime, 1.0f / 60.0f, 1e-5f);
  ASSERT_EQ(Gui::lastFrame().size(), 1u);
  const GuiLabel& l = Gui::lastFrame()[0];
  EXPECT_EQ(l.text, "This is my FPS : 16.7 ms (60 fps)");
  EXPECT_EQ(l.style.fontSize, 720 * 5 / 100);  // 36 on the headless 1280 x 720 screen
  EXPECT_EQ(l.h, 720 * 2 / 100);
  EXPECT_EQ(l.w, 1280);
  EXPECT_EQ(l.style.color.r, 1);
  EXPECT_EQ(l.style.color.g, 0);
  EXPECT_EQ(l.style.alignment, GuiStyle::Align::UpperLeft);
}

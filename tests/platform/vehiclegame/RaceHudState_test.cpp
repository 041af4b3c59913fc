/*
 * Checks that RaceHudState can be reached through current() while its scene is loaded, and that
 * its warning flags become on-screen labels unless time is stopped.
 */
#include "platform/vehiclegame/RaceHudState.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Gui.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

bool shown(const std::string& text) {
  // These are the labels of the latest frame, so a changed flag shows here after another frame has
  // run.
  const auto& labels = Gui::lastFrame();
  return std::any_of(labels.begin(), labels.end(), [&](const GuiLabel& l) { return l.text == text; });
}

TEST(RaceHudState, PublishedPerSceneAndShowsItsWarnings) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "RaceHudState"}]}]})");
  RaceHudState* hud = RaceHudState::current();
  ASSERT_EQ(hud, w.scene().find("/Hud")->getComponent<RaceHudState>());
  w.frames(1);
  EXPECT_FALSE(shown("WRONG WAY"));
  hud->carWrongWay = true;
  hud->carBrakeWarning = true;
  w.frames(1);
  EXPECT_TRUE(shown("WRONG WAY"));
  EXPECT_TRUE(shown("BRAKE!"));
  Time::setTimeScale(0);  // paused: the panels of the pause menu stay clear
  w.frames(1);
  EXPECT_FALSE(shown("WRONG WAY"));
  Time::setTimeScale(1);

  // The new scene has no RaceHudState, so current() must drop the old pointer and not keep one to
  // an unloaded object.
  w.loadText(R"({"objects": [{"name": "Other"}]})", "Other");
  EXPECT_EQ(RaceHudState::current(), nullptr);  // nothing of one race leaks into the next
}

}  // namespace

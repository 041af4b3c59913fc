/*
 * Runs the shipped menu scene and holds three things together: the button clicked, the number
 * under the "Difficulty" key and the button in the chosen colour. Clicks go in at one end and
 * direct writes to the store at the other, and the colours are read back after each.
 */
#include "menu/DifficultySetting.h"

#include <gtest/gtest.h>

#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

using namespace lapline;

// The menu's settings: each button stores its difficulty and shows as chosen; a stored value
// that is not a difficulty, or none at all, shows normal.
TEST(DifficultySetting, ButtonsStoreTheChoiceAndShowIt) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(0), "");
  w.scene().find("/Canvas/Settings")->setActive(true);
  w.frames(2);
  auto* setting = w.scene().find("/Canvas/Settings/Difficulty")->getComponent<DifficultySetting>();
  ASSERT_NE(setting, nullptr);
  // Joins the names of all the lit buttons, so two lit at once give "EasyNormal" and none gives
  // "", and neither passes for a choice.
  auto chosen = [&]() {
    std::string on;
    for (const char* b : {"Easy", "Normal", "Hard"})
      if (w.scene().find(std::string("/Canvas/Settings/Difficulty/") + b)->getComponent<Image>()->color == setting->chosenColor)
        on += b;
    return on;
  };
  EXPECT_EQ(chosen(), "Normal") << "a fresh store";
  EXPECT_FALSE(Store::hasKey("Difficulty")) << "showing the setting writes nothing";
  // Normal is lit at the start and comes last here, so each click has to move the highlight.
  struct Case { const char* button; int stored; } cases[] = {{"Easy", 1}, {"Hard", 3}, {"Normal", 2}};
  for (const Case& c : cases) {
    ASSERT_TRUE(w.scene().find(std::string("/Canvas/Settings/Difficulty/") + c.button)->getComponent<Button>()->click());
    EXPECT_EQ(Store::getInt("Difficulty"), c.stored);
    // No frame has run since the click, so the click itself must repaint the buttons.
    EXPECT_EQ(chosen(), c.button) << "at once";
    w.frames(1);
    EXPECT_EQ(chosen(), c.button);
  }
  Store::setInt("Difficulty", 9);
  w.frames(1);
  EXPECT_EQ(chosen(), "Normal");
  Store::setInt("Difficulty", 1);
  w.frames(1);
  EXPECT_EQ(chosen(), "Easy") << "the store decides each frame (an erased or changed store shows at once)";
  EXPECT_EQ(w.errorCount(), 0);
}

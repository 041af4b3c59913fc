#include "menu/QualitySetting.h"

#include <gtest/gtest.h>

#include "platform/render/QualityChoice.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

using namespace lapline;

// The menu's settings: the preset in force shows as chosen (the game's own choice too); a
// button is the player's choice, stored and in force at once, and the game's automatic choice
// no longer changes it.
TEST(QualitySetting, ButtonsStoreThePlayersChoiceAndShowThePresetInForce) {
  struct FullPictureAfter {
    ~FullPictureAfter() { RenderQuality::apply(QualityPreset::High); }
  } restore;
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(0), "");
  w.scene().find("/Canvas/Settings")->setActive(true);
  w.frames(2);
  auto* setting = w.scene().find("/Canvas/Settings/Quality")->getComponent<QualitySetting>();
  ASSERT_NE(setting, nullptr);
  auto chosen = [&]() {
    std::string on;
    for (const char* b : {"Low", "Medium", "High"})
      if (w.scene().find(std::string("/Canvas/Settings/Quality/") + b)->getComponent<Image>()->color == setting->chosenColor)
        on += b;
    return on;
  };
  EXPECT_EQ(chosen(), "High") << "nothing chosen yet: the full picture";
  EXPECT_FALSE(Store::hasKey(QualityStore::kKey)) << "showing the setting writes nothing";
  RenderQuality::apply(QualityPreset::Medium);  // the game's own choice, as the window makes it
  w.frames(1);
  EXPECT_EQ(chosen(), "Medium");
  struct Case {
    const char* button;
    QualityPreset preset;
  } cases[] = {{"Low", QualityPreset::Low}, {"High", QualityPreset::High}, {"Medium", QualityPreset::Medium}};
  for (const Case& c : cases) {
    ASSERT_TRUE(w.scene().find(std::string("/Canvas/Settings/Quality/") + c.button)->getComponent<Button>()->click());
    EXPECT_EQ(QualityStore::stored(), c.preset);
    EXPECT_TRUE(QualityStore::chosenByPlayer());
    EXPECT_EQ(RenderQuality::preset, c.preset) << "in force at once";
    EXPECT_EQ(chosen(), c.button);
    w.frames(1);
    EXPECT_EQ(chosen(), c.button);
  }
  EXPECT_FALSE(QualityStore::storeAutomatic(QualityPreset::Low));
  EXPECT_EQ(QualityStore::stored(), QualityPreset::Medium);
  EXPECT_EQ(w.errorCount(), 0);
}

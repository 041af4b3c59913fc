#include "platform/render/QualityChoice.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/store/Store.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// What a frame costs at each preset on some machine, in milliseconds.
struct Pace {
  double low, medium, high;
  double at(QualityPreset p) const { return p == QualityPreset::Low ? low : p == QualityPreset::Medium ? medium : high; }
};

class QualityChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override { RenderQuality::apply(QualityPreset::High); }

  // Runs `seconds` of frames at `pace` through the chooser, applying each change as the window
  // does; how many changes there were.
  int run(QualityChooser& c, const Pace& pace, double seconds) {
    int changes = 0;
    for (double t = 0; t < seconds;) {
      const double s = pace.at(c.preset()) / 1000.0;
      t += s;
      if (c.frame(s)) {
        RenderQuality::apply(c.preset());
        ++changes;
      }
    }
    return changes;
  }

  test::TestWorld world;  // a fresh store
};

TEST_F(QualityChoiceTest, TheFirstSecondsPickThePresetThatKeepsUpAndStoreIt) {
  struct Case {
    const char* machine;
    Pace pace;
    QualityPreset chosen;
  } cases[] = {
      {"fast", {8, 10, 15}, QualityPreset::High},
      {"two cores", {14, 16, 30}, QualityPreset::Medium},
      {"slow", {24, 35, 50}, QualityPreset::Low},  // the lowest even when it cannot keep up
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.machine);
    Store::deleteAll();
    QualityChooser c;
    EXPECT_TRUE(c.trying());
    EXPECT_EQ(c.preset(), QualityPreset::High) << "nothing stored: the full picture first";
    run(c, k.pace, 12);
    EXPECT_FALSE(c.trying());
    EXPECT_EQ(c.preset(), k.chosen);
    EXPECT_EQ(RenderQuality::preset, k.chosen);
    EXPECT_EQ(QualityStore::stored(), k.chosen);
    EXPECT_FALSE(QualityStore::chosenByPlayer());
    // Kept: the same pace changes nothing, and the next start begins with it, not trying again.
    EXPECT_EQ(run(c, k.pace, 30), 0);
    QualityChooser next;
    EXPECT_FALSE(next.trying());
    EXPECT_EQ(next.preset(), k.chosen);
    EXPECT_EQ(QualityStore::startPreset(), k.chosen);
  }
}

TEST_F(QualityChoiceTest, FramesHeldToASlowerDisplayAreNotSlowFrames) {
  QualityChooser c(1.0 / 30);  // a 30 Hz display (or --fps 30): every frame takes 33 ms
  run(c, {33.4, 33.4, 33.4}, 12);
  EXPECT_EQ(c.preset(), QualityPreset::High);
  EXPECT_EQ(QualityStore::stored(), QualityPreset::High);
}

TEST_F(QualityChoiceTest, ALaterSlowStretchStepsDownOnceAndNeverBackUp) {
  QualityChooser c;
  run(c, {8, 10, 15}, 5);
  ASSERT_EQ(c.preset(), QualityPreset::High);
  // A heavier track: the full picture falls behind for a stretch, medium keeps up.
  EXPECT_EQ(run(c, {10, 15, 28}, 30), 1);
  EXPECT_EQ(c.preset(), QualityPreset::Medium);
  EXPECT_EQ(QualityStore::stored(), QualityPreset::Medium);
  // Back on the light menu: it stays where it is.
  EXPECT_EQ(run(c, {5, 6, 8}, 60), 0);
  EXPECT_EQ(c.preset(), QualityPreset::Medium);
  // A short hitch or a scene load is no stretch.
  EXPECT_FALSE(c.frame(0.6));
  EXPECT_EQ(run(c, {10, 40, 40}, 1.5), 0);
  EXPECT_EQ(c.preset(), QualityPreset::Medium);
}

TEST_F(QualityChoiceTest, ThePlayersChoiceWins) {
  QualityStore::storePlayers(QualityPreset::Low);
  EXPECT_EQ(RenderQuality::preset, QualityPreset::Low) << "in force at once";
  EXPECT_EQ(RenderQuality::resolutionScale, 0.6f);
  QualityChooser c;
  EXPECT_FALSE(c.trying());
  EXPECT_EQ(c.preset(), QualityPreset::Low);
  EXPECT_EQ(run(c, {40, 45, 50}, 30), 0) << "too slow even so: the player's choice stands";
  EXPECT_FALSE(QualityStore::storeAutomatic(QualityPreset::Medium));
  EXPECT_EQ(QualityStore::stored(), QualityPreset::Low);

  // Chosen in the settings while the game is still trying presets: the chooser follows it.
  Store::deleteAll();
  QualityChooser trying;
  run(trying, {10, 20, 30}, 4);
  ASSERT_TRUE(trying.trying());
  ASSERT_EQ(trying.preset(), QualityPreset::Medium);
  QualityStore::storePlayers(QualityPreset::High);
  EXPECT_TRUE(trying.frame(0.03));
  EXPECT_EQ(trying.preset(), QualityPreset::High);
  EXPECT_EQ(run(trying, {10, 20, 30}, 30), 0);
  EXPECT_EQ(QualityStore::stored(), QualityPreset::High);
  EXPECT_TRUE(QualityStore::chosenByPlayer());
}

TEST_F(QualityChoiceTest, ABadStoredValueReadsAsNotChosenYet) {
  for (int bad : {0, 4, -1, 99}) {
    SCOPED_TRACE(bad);
    Store::setInt(QualityStore::kKey, bad);
    Store::setInt(QualityStore::kByPlayerKey, 1);
    EXPECT_EQ(QualityStore::stored(), std::nullopt);
    EXPECT_FALSE(QualityStore::chosenByPlayer());
    QualityChooser c;
    EXPECT_TRUE(c.trying());
    EXPECT_EQ(c.preset(), QualityPreset::High);
  }
  Store::setString(QualityStore::kKey, "high");  // a string where a number belongs
  EXPECT_EQ(QualityStore::stored(), std::nullopt);
  EXPECT_EQ(RenderQuality::parse("Medium"), QualityPreset::Medium);
  EXPECT_EQ(RenderQuality::parse("ultra"), std::nullopt);
}

}  // namespace
}  // namespace lapline

// The material table: sRGB colours made linear, merged files, bad fields refused by name.
#include <gtest/gtest.h>

#include "platform/render/Materials.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(MaterialTable, ReadsEntriesAndConvertsTheBaseColourToLinear) {
  test::TestWorld world;
  // The table is reached through the type itself, so its entries outlast a test. Clearing first
  // means a find() below cannot be answered by a material some other test loaded.
  MaterialTable::clear();
  auto errors = MaterialTable::loadText(R"({
    "paint": {"baseColor": [1, 0.5, 0, 1], "roughness": 0.3, "clearcoat": 1, "emissive": [2, 0, 0]},
    "glass": {"baseColor": [0.1, 0.1, 0.1], "transparent": true, "doubleSided": true, "shine": 3}
  })", "a.json");
  EXPECT_TRUE(errors.empty());
  const Material* paint = MaterialTable::find("paint");
  ASSERT_NE(paint, nullptr);
  EXPECT_FLOAT_EQ(paint->baseColor.r, 1.0f);
  // The sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214. Red at 1 maps to exactly 1, so
  // the line above needs no tolerance.
  EXPECT_NEAR(paint->baseColor.g, 0.214f, 0.001f);
  EXPECT_FLOAT_EQ(paint->emissive.x, 2.0f) << "emissive is linear and may exceed 1";
  // The glass colour lists three numbers; the missing alpha becomes 1.
  EXPECT_FLOAT_EQ(MaterialTable::find("glass")->baseColor.a, 1.0f);
  EXPECT_TRUE(MaterialTable::find("glass")->transparent);
  // An unknown key is logged with its file and material but is not among the returned errors,
  // which were empty above.
  EXPECT_TRUE(world.loggedContaining("a.json: material 'glass': unknown key 'shine' ignored"));
  EXPECT_EQ(MaterialTable::find("nothing"), nullptr);
}

TEST(MaterialTable, BadEntriesAreErrorsAndTheRestIsKept) {
  test::TestWorld world;
  MaterialTable::clear();
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"x": {"baseColor": [1, 0]}})", "b.json: material 'x': baseColor must be a list of 3 to 4 numbers"},
      {R"({"x": {"roughness": "high"}})", "b.json: material 'x': roughness must be a number"},
      {R"({"x": {"doubleSided": 1}})", "b.json: material 'x': doubleSided must be true or false"},
      {R"({"x": 3})", "b.json: material 'x': must be an object"},
      {R"([1, 2])", "b.json: expected an object of materials by name"},
      {R"({"x": )", "b.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    auto errors = MaterialTable::loadText(c.text, "b.json");
    // Stops the test when the count is wrong, since errors[0] below needs an entry to read.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0], c.error);
  }
  // A null metallic counts as a wrong type. One error comes back for the pair, and the sound
  // neighbour is kept.
  auto errors = MaterialTable::loadText(R"({"good": {"metallic": 1}, "bad": {"metallic": null}})", "c.json");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_NE(MaterialTable::find("good"), nullptr);
}

TEST(MaterialTable, TheGamesTableHasTheTwentyCarPaints) {
  test::TestWorld world;
  MaterialTable::clear();
  EXPECT_TRUE(MaterialTable::load(LAPLINE_SOURCE_DIR "/assets").empty());
  // The names run from carPaint00 to carPaint19, with the number padded to two digits.
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "carPaint%02d", i);
    EXPECT_NE(MaterialTable::find(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace lapline

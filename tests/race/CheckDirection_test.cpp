/*
 * Loads a small scene with a car and a cube, runs a single frame and judges the direction check by
 * the log lines it leaves. Each case notes the log's next sequence number before the frame and
 * then counts only the entries from there on. A last case leaves the cube reference out and
 * expects one logged error.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "race/CheckDirection.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Compares the whole text of each entry, so a longer line that merely contains the wanted words is
// not counted.
int countSince(uint64_t from, const std::string& text) {
  int n = 0;
  for (auto* l : Log::capture().since(from)) n += l->text == text;
  return n;
}

}  // namespace

TEST(CheckDirection, LogsRightWayWithinNinetyDegrees) {
  struct Row { float carYaw; bool rightWay; const char* dotLine; };
  const Row rows[] = {
      {0, true, "Answer of Dot Product : 1"},
      {90, true, nullptr},          // perpendicular (d = 6e-8 in floats) counts as the right way
      {180, false, "Answer of Dot Product : -1"},
      {135, false, "Answer of Dot Product : -0.7071067"},
  };
  for (const auto& r : rows) {
    test::TestWorld w;
    w.loadText(R"({"objects": [
      {"name": "Cube", "rotation": [0, 0, 0]},
      {"name": "Car", "rotation": [0, )" + std::to_string(r.carYaw) + R"(, 0],
       "components": [{"type": "CheckDirection", "cube": "/Cube"}]}]})");
    // Taken after loading, so that messages logged while the scene is set up stay out of the
    // counts.
    const uint64_t from = Log::capture().nextSeq();
    w.frames(1);
    EXPECT_EQ(countSince(from, "Right Way"), r.rightWay ? 1 : 0) << r.carYaw;
    int dotLines = 0;
    // rfind with position 0 can match only at the start of the text, which makes this a prefix
    // test whatever number follows.
    for (auto* l : Log::capture().since(from)) dotLines += l->text.rfind("Answer of Dot Product : ", 0) == 0;
    EXPECT_EQ(dotLines, 1) << r.carYaw;
    // At 90 degrees the product is only rounding noise, so that row has no exact text and just the
    // single line is required.
    if (r.dotLine) {
      EXPECT_EQ(countSince(from, r.dotLine), 1) << r.carYaw;
    }
  }
}

TEST(CheckDirection, MissingCubeIsAnErrorNotACrash) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Car", "components": [{"type": "CheckDirection"}]}]})");
  w.frames(1);
  EXPECT_EQ(w.errorCount(), 1);
  EXPECT_TRUE(w.logged("CheckDirection on /Car, onFrame: a reference is not set"));
}

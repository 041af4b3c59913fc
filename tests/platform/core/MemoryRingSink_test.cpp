#include "platform/core/MemoryRingSink.h"

#include <gtest/gtest.h>

namespace lapline {
namespace {

TEST(MemoryRingSink, CountsRepeatsInOneEntryAndKeepsTheNewest) {
  MemoryRingSink ring(3);
  auto w = [&](LogLevel l, const char* t, uint64_t frame) { ring.write(LogLine{l, t, 0, frame}); };
  for (uint64_t f = 1; f <= 300; ++f) w(LogLevel::Info, "Lap 1", f);
  ASSERT_EQ(ring.entries().size(), 1u);
  EXPECT_EQ(ring.entries()[0].count, 300u);
  EXPECT_EQ(ring.entries()[0].line.frame, 1u);
  EXPECT_EQ(ring.entries()[0].lastFrame, 300u);

  w(LogLevel::Warning, "Lap 1", 301);  // another level: another entry
  w(LogLevel::Info, "B", 302);
  w(LogLevel::Info, "C", 303);
  ASSERT_EQ(ring.entries().size(), 3u);
  // The ring holds 3, so the fourth distinct line pushed out the Info "Lap 1" entry, despite its
  // 300 repeats.
  EXPECT_EQ(ring.entries().front().line.level, LogLevel::Warning);
  EXPECT_EQ(ring.entries().back().line.text, "C");
}

// Lines that take turns every frame each keep one entry, wherever it lies; a line that stopped
// for a while and comes back is a new entry, and one pushed out of the ring starts afresh.
TEST(MemoryRingSink, LinesRepeatedEveryFrameAmongOthersKeepOneEntryEach) {
  MemoryRingSink ring(100);
  auto w = [&](const std::string& t, uint64_t frame) { ring.write(LogLine{LogLevel::Info, t, 0, frame}); };
  w("Audio Listener", 1);
  for (uint64_t f = 2; f <= 61; ++f) {  // each frame also brings a line of its own
    w("Current Index : 0", f);
    w("Player Win But time is maximum", f);
    w("Speed " + std::to_string(f), f);
  }
  ASSERT_EQ(ring.entries().size(), 63u);
  EXPECT_EQ(ring.entries()[1].line.text, "Current Index : 0");
  EXPECT_EQ(ring.entries()[1].count, 60u);
  EXPECT_EQ(ring.entries()[2].count, 60u);
  EXPECT_EQ(ring.entries()[2].lastFrame, 61u);
  // Back after a pause of frames: its own entry.
  w("Current Index : 0", 70);
  EXPECT_EQ(ring.entries().back().line.text, "Current Index : 0");
  EXPECT_EQ(ring.entries().back().count, 1u);
  for (int i = 0; i < 100; ++i) w("Other " + std::to_string(i), 71);
  w("Player Win But time is maximum", 71);
  EXPECT_EQ(ring.entries().size(), 100u);
  EXPECT_EQ(ring.entries().back().line.text, "Player Win But time is maximum");
  EXPECT_EQ(ring.entries().back().count, 1u);
}

}  // namespace
}  // namespace lapline

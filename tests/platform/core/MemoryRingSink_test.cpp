/*
 * Drives a three-entry ring through one lambda and checks how writes fold into entries and which
 * entry goes when the ring is full.
 */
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

}  // namespace
}  // namespace lapline

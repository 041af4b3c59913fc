#include <gtest/gtest.h>

#include "platform/core/Log.h"

using namespace lapline;

// A smaller capture drops the oldest lines but keeps sequence numbers absolute, so a mark taken
// before still finds the lines after it.
TEST(LogCapture, ShrinkingKeepsTheNewestLinesAndAbsoluteMarks) {
  LogCapture c(100);
  for (int i = 0; i < 5; ++i) c.add({LogLevel::Info, "line " + std::to_string(i)});
  uint64_t mark = 3;
  c.setCapacity(2);
  ASSERT_EQ(c.lines().size(), 2u);
  EXPECT_EQ(c.lines().front().text, "line 3");
  auto since = c.since(mark);
  ASSERT_EQ(since.size(), 2u);
  EXPECT_EQ(since[1]->text, "line 4");
  c.add({LogLevel::Info, "line 5"});
  EXPECT_EQ(c.lines().size(), 2u);
  EXPECT_EQ(c.nextSeq(), 6u);
}

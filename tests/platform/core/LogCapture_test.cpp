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

// Lines since the mark that leave a small ring are counted for every watched text, equal or
// containing (and errors kept), lines before the mark are not; a text first watched after lines
// had left has no count until the next mark.
TEST(LogCapture, LinesLeavingTheRingSinceTheMarkAreCountedForWatchedTexts) {
  LogCapture c(3);
  c.watch("tick", false);
  c.watch("Way", true);
  c.watch("tick", false);  // once is enough
  c.add({LogLevel::Info, "tick"});
  c.setMark(c.nextSeq());
  for (int i = 0; i < 1000; ++i) c.add({LogLevel::Info, i % 2 ? "Right Way" : "tick"});
  c.add({LogLevel::Error, "boom"});
  for (int i = 0; i < 3; ++i) c.add({LogLevel::Info, "Answer " + std::to_string(i)});
  const LogCapture::Tally* t = c.droppedSince(1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(c.droppedSince(0), nullptr) << "only for the mark";
  EXPECT_EQ(t->lines, 1001u);
  EXPECT_EQ(c.droppedMatching("tick", false), 500u);
  EXPECT_EQ(c.droppedMatching("Way", true), 500u);
  EXPECT_EQ(c.droppedMatching("Right Way", false), std::nullopt) << "not watched";
  EXPECT_EQ(t->errors, 1u);
  EXPECT_EQ(t->firstError, "boom");
  EXPECT_EQ(c.since(1).size(), 3u);  // the ring itself stays small

  c.watch("Answer 0", false);
  EXPECT_EQ(c.droppedMatching("Answer 0", false), std::nullopt) << "lines left before it was watched";
  c.setMark(c.nextSeq());
  EXPECT_EQ(c.droppedSince(c.nextSeq()), nullptr);
  for (int i = 0; i < 5; ++i) c.add({LogLevel::Info, "Answer 0"});
  EXPECT_EQ(c.droppedMatching("Answer 0", false), 2u);
  EXPECT_EQ(c.droppedMatching("tick", false), 0u);
}

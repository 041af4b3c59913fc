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

// Lines since the mark that leave a small ring are counted by text (and errors kept), lines
// before the mark are not; past the bound of different texts the count says it is incomplete.
TEST(LogCapture, LinesLeavingTheRingSinceTheMarkAreCounted) {
  LogCapture c(3);
  c.add({LogLevel::Info, "before"});
  c.setMark(c.nextSeq());
  for (int i = 0; i < 1000; ++i) c.add({LogLevel::Info, i % 2 ? "Right Way" : "tick"});
  c.add({LogLevel::Error, "boom"});
  for (int i = 0; i < 3; ++i) c.add({LogLevel::Info, "tail"});
  const LogCapture::Tally* t = c.droppedSince(1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(c.droppedSince(0), nullptr) << "only for the mark";
  ASSERT_EQ(t->texts.size(), 3u);
  EXPECT_EQ(t->texts[0], (std::pair<std::string, uint64_t>{"tick", 500}));
  EXPECT_EQ(t->texts[1], (std::pair<std::string, uint64_t>{"Right Way", 500}));
  EXPECT_EQ(t->texts[2], (std::pair<std::string, uint64_t>{"boom", 1}));
  EXPECT_EQ(t->errors, 1u);
  EXPECT_EQ(t->firstError, "boom");
  EXPECT_TRUE(t->complete);
  EXPECT_EQ(c.since(1).size(), 3u);  // the ring itself stays small

  c.setMark(c.nextSeq());
  for (size_t i = 0; i < LogCapture::kTallyTexts + 10; ++i) c.add({LogLevel::Info, "n " + std::to_string(i)});
  t = c.droppedSince(c.nextSeq() - LogCapture::kTallyTexts - 10);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->complete);
  EXPECT_EQ(t->texts.size(), LogCapture::kTallyTexts);
}

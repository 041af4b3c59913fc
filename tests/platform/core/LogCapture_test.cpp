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

namespace {

// Records what it is handed; on a line starting "echo" writes one line of its own from inside
// the write, and checks the line it was handed is intact after that.
struct EchoSink : LogSink {
  std::vector<LogLine> seen;
  std::vector<std::string> afterEcho;
  void write(const LogLine& line) override {
    seen.push_back(line);
    if (line.text.rfind("echo", 0) == 0) {
      Log::info("reply to " + line.text);
      afterEcho.push_back(line.text);
    }
  }
};

}  // namespace

// Sinks see each line with the capture's sequence number and frame; a line a sink writes from
// inside a write comes next in sequence and leaves the line it was handed as it was; a text
// pointing into a line the capture drops is still written whole.
TEST(Log, SinksSeeEveryLineInSequenceAlsoWhenTheyWriteThemselves) {
  LogCapture& cap = Log::capture();
  const size_t capacity = cap.capacity();
  auto sink = std::make_shared<EchoSink>();
  Log::addSink(sink);
  Log::setFrame(7);
  const uint64_t from = cap.nextSeq();
  Log::info("plain");
  Log::warning("echo a long line that does not fit in a short string");
  Log::info("short");
  Log::error("echo b");
  cap.setCapacity(1);
  const std::string kept = cap.lines().back().text;
  Log::info(cap.lines().back().text);  // the capture drops the line its text points into
  Log::removeSink(sink);
  cap.setCapacity(capacity);
  Log::setFrame(0);

  const std::vector<std::pair<LogLevel, std::string>> want = {
      {LogLevel::Info, "plain"},
      {LogLevel::Warning, "echo a long line that does not fit in a short string"},
      {LogLevel::Info, "reply to echo a long line that does not fit in a short string"},
      {LogLevel::Info, "short"},
      {LogLevel::Error, "echo b"},
      {LogLevel::Info, "reply to echo b"},
      {LogLevel::Info, kept},
  };
  ASSERT_EQ(sink->seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sink->seen[i].level, want[i].first) << i;
    EXPECT_EQ(sink->seen[i].text, want[i].second) << i;
    EXPECT_EQ(sink->seen[i].frame, 7u) << i;
  }
  // The sink sees a line before the reply it writes to it, which is captured first.
  const std::vector<uint64_t> seq = {0, 1, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(sink->seen[i].seq, from + seq[i]) << i;
  EXPECT_EQ(sink->afterEcho, (std::vector<std::string>{want[1].second, want[4].second}));
  EXPECT_EQ(kept, "reply to echo b");
  ASSERT_FALSE(cap.lines().empty());
  EXPECT_EQ(cap.lines().back().text, kept);
  EXPECT_EQ(cap.lines().back().seq, from + 6);
}

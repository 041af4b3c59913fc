/*
 * Checks the text a terminal sink emits for a sequence of log lines. The table test feeds each
 * case to run(), which gathers the output through the sink's callback and returns it once the sink
 * is gone. The last test goes through the global Log instead and compares what the capture kept
 * with what was printed.
 */
#include "platform/core/TerminalSink.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"

namespace lapline {
namespace {

struct In {
  LogLevel level;
  std::string text;
};
constexpr LogLevel I = LogLevel::Info, W = LogLevel::Warning, E = LogLevel::Error;

std::vector<std::string> run(bool verbose, const std::vector<In>& lines) {
  // Declared outside the sink's scope, because the sink still calls the callback while it is being
  // destroyed.
  std::vector<std::string> out;
  {
    TerminalSink sink(verbose, [&](const std::string& l) { out.push_back(l); });
    uint64_t seq = 0;
    // Each line gets its own seq, so the expected folds also show that a differing seq does not
    // make a line new.
    for (auto& l : lines) sink.write(LogLine{l.level, l.text, seq++, 0});
  }  // a pending fold is written as the sink goes
  return out;
}

TEST(TerminalSink, FoldsRepeatsWithoutLosingLines) {
  struct Case {
    const char* what;
    bool verbose;
    std::vector<In> in;
    std::vector<std::string> out;
  } cases[] = {
      {"one line repeated", true, {{I, "A"}, {I, "A"}, {I, "A"}, {I, "A"}, {I, "B"}},
       {"A", "(the last line repeated 3 more times)", "B"}},
      {"a pair logged every frame", true, {{I, "A"}, {I, "B"}, {I, "A"}, {I, "B"}, {I, "A"}, {I, "B"}, {I, "C"}},
       {"A", "B", "(the last 2 lines repeated 2 more times)", "C"}},
      {"a group broken part-way keeps its lines", true, {{I, "A"}, {I, "B"}, {I, "A"}, {I, "B"}, {I, "A"}, {I, "C"}},
       {"A", "B", "(the last 2 lines repeated 1 more time)", "A", "C"}},
      {"a false start is written through", true, {{I, "A"}, {I, "B"}, {I, "C"}, {I, "A"}, {I, "D"}},
       {"A", "B", "C", "A", "D"}},
      {"a run still going when the sink ends", true, {{I, "A"}, {I, "A"}}, {"A", "(the last line repeated 1 more time)"}},
      {"the same text at another level is another line", true, {{W, "A"}, {E, "A"}, {W, "A"}},
       {"warning: A", "error: A", "warning: A"}},
      {"a later fold does not reach back over a summary", true,
       {{I, "A"}, {I, "A"}, {I, "B"}, {I, "A"}, {I, "B"}},
       {"A", "(the last line repeated 1 more time)", "B", "A", "B"}},
      {"quiet: info lines hidden, and they do not break a warning's fold", false,
       {{W, "hot"}, {I, "tick"}, {W, "hot"}, {I, "tick"}, {W, "hot"}, {E, "boom"}},
       {"warning: hot", "warning: (the last line repeated 2 more times)", "error: boom"}},
  };
  for (auto& c : cases) EXPECT_EQ(run(c.verbose, c.in), c.out) << c.what;
}

TEST(TerminalSink, CaptureKeepsEveryLineUnfolded) {
  std::vector<std::string> out;
  auto sink = std::make_shared<TerminalSink>(true, [&](const std::string& l) { out.push_back(l); });
  Log::addSink(sink);
  // Taken before logging, so that since(from) leaves out lines captured earlier in the process.
  uint64_t from = Log::capture().nextSeq();
  for (int i = 0; i < 5; ++i) Log::warning("Wrong way");
  Log::removeSink(sink);
  // Drops the test's own reference. The summary of the 4 repeats is written only as the sink goes,
  // so out is compared after this.
  sink.reset();
  EXPECT_EQ(Log::capture().since(from).size(), 5u);
  EXPECT_EQ(out, (std::vector<std::string>{"warning: Wrong way", "warning: (the last line repeated 4 more times)"}));
}

}  // namespace
}  // namespace lapline

#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace lapline {

// Folds repeats out of a stream of log lines for the terminal and the log file, where a few
// lines written every frame would otherwise drown everything else. A run of one line, or of
// a group of up to kMaxPeriod lines repeating in the same order (two lines logged every
// frame), is written once, then replaced by one summary line when the run ends or the folder
// is finished:
//   Lap 1
//   (the last line repeated 58 more times)
// Nothing is lost: a group that breaks off part-way has its written-through lines emitted as
// they were. Lines compare by level and text.
class LineFolder {
 public:
  static constexpr size_t kMaxPeriod = 8;
  // Receives every line to write: passed-through lines and summaries (level: the highest of
  // the folded group, so a folded warning still reaches a terminal that shows only warnings).
  using Emit = std::function<void(LogLevel level, const std::string& text)>;

  explicit LineFolder(Emit emit) : emit_(std::move(emit)) {}
  void add(LogLevel level, const std::string& text);
  // Ends a pending run: writes its summary and any part-group. Call before flushing or closing.
  void finish();

  // The summary for `repeats` more runs of a group of `period` lines.
  static std::string summary(size_t period, uint64_t repeats);

 private:
  struct Entry {
    LogLevel level;
    std::string text;
    bool operator==(const Entry& o) const { return level == o.level && text == o.text; }
  };
  void pass(const Entry& e);

  Emit emit_;
  std::deque<Entry> recent_;  // the last kMaxPeriod lines written through, newest last
  size_t period_ = 0;         // 0: not folding
  std::vector<Entry> group_;  // the group being folded, in order
  uint64_t held_ = 0;         // lines of the run held back so far
};

}  // namespace lapline

/*
 * Compares each incoming line with the newest entry alone, so A, A, B, A with room to spare makes
 * three entries counting 2, 1, 1.
 */
#include "platform/core/MemoryRingSink.h"

namespace lapline {

void MemoryRingSink::write(const LogLine& line) {
  if (!entries_.empty()) {
    Entry& last = entries_.back();
    if (last.line.level == line.level && last.line.text == line.text) {
      ++last.count;
      last.lastFrame = line.frame;
      return;
    }
  }
  entries_.push_back(Entry{line, 1, line.frame});
  while (entries_.size() > capacity_) entries_.pop_front();
}

}  // namespace lapline

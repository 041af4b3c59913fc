#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Log.h"

namespace lapline {

// The newest log lines in memory, for the in-game console. A line equal to the newest one
// (level and text) only raises that entry's count, so a line logged every frame takes one
// entry ("Lap 1" ×300) instead of pushing everything else out.
class MemoryRingSink : public LogSink {
 public:
  struct Entry {
    LogLine line;          // the first of the run
    uint64_t count = 1;    // how many times in a row it was logged
    uint64_t lastFrame = 0;
  };

  explicit MemoryRingSink(size_t capacity = 500) : capacity_(capacity == 0 ? 1 : capacity) {}
  void write(const LogLine& line) override;
  const std::deque<Entry>& entries() const { return entries_; }
  size_t capacity() const { return capacity_; }
  void clear() { entries_.clear(); }

 private:
  size_t capacity_;
  std::deque<Entry> entries_;
};

}  // namespace lapline

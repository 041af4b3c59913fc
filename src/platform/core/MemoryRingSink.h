#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.h"

namespace lapline {

// The newest log lines in memory, for the in-game console. A line equal (level and text) to
// one logged in this frame or the one before only raises that entry's count, so a line
// logged every frame takes one entry ("Lap 1" ×300) instead of pushing everything else out,
// even when other lines of the same frames come between its repeats. The entry keeps its
// place; only lines new to these two frames add entries.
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
  void clear() {
    entries_.clear();
    latest_.clear();
    frontId_ = 0;
  }

 private:
  // Level and text hashed: a line costs no key of its own (the game writes several a frame). A
  // found entry's text is compared, so two lines of one hash never fold into each other.
  static uint64_t keyOf(const LogLine& line);
  size_t capacity_;
  std::deque<Entry> entries_;
  uint64_t frontId_ = 0;  // the id of entries_.front(); ids count every entry ever added
  std::unordered_map<uint64_t, uint64_t> latest_;  // keyOf(line) -> id of its newest entry
};

}  // namespace lapline

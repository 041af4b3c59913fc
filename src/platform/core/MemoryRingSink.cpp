#include "platform/core/MemoryRingSink.h"

namespace lapline {

std::string MemoryRingSink::keyOf(const LogLine& line) {
  return std::string(1, static_cast<char>('0' + static_cast<int>(line.level))) + line.text;
}

void MemoryRingSink::write(const LogLine& line) {
  std::string key = keyOf(line);
  auto found = latest_.find(key);
  if (found != latest_.end() && found->second >= frontId_) {
    Entry& e = entries_[static_cast<size_t>(found->second - frontId_)];
    if (e.lastFrame + 1 >= line.frame) {  // logged in this frame or the one before
      ++e.count;
      e.lastFrame = line.frame;
      return;
    }
  }
  latest_[key] = frontId_ + entries_.size();
  entries_.push_back(Entry{line, 1, line.frame});
  while (entries_.size() > capacity_) {
    auto gone = latest_.find(keyOf(entries_.front().line));
    if (gone != latest_.end() && gone->second == frontId_) latest_.erase(gone);
    entries_.pop_front();
    ++frontId_;
  }
}

}  // namespace lapline

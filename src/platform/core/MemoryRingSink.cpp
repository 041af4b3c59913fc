/*
 * Folds a repeated line into its earlier entry, found through a map from hash to entry id, and
 * drops the oldest entries beyond capacity.
 */
#include "platform/core/MemoryRingSink.h"

namespace lapline {

uint64_t MemoryRingSink::keyOf(const LogLine& line) {
  return std::hash<std::string_view>{}(line.text) ^ (static_cast<uint64_t>(line.level) * 0x9e3779b97f4a7c15ull);
}

void MemoryRingSink::write(const LogLine& line) {
  const uint64_t key = keyOf(line);
  auto found = latest_.find(key);
  if (found != latest_.end() && found->second >= frontId_) {
    Entry& e = entries_[static_cast<size_t>(found->second - frontId_)];
    // Logged in this frame or the one before.
    if (e.lastFrame + 1 >= line.frame && e.line.level == line.level && e.line.text == line.text) {
      ++e.count;
      e.lastFrame = line.frame;
      return;
    }
  }
  // Set before the push, while size() is still the new entry's index: front id 3 with 5 entries
  // gives id 8.
  latest_[key] = frontId_ + entries_.size();
  entries_.push_back(Entry{line, 1, line.frame});
  while (entries_.size() > capacity_) {
    auto gone = latest_.find(keyOf(entries_.front().line));
    // A newer entry may have taken over this key; erasing it then would stop that entry's repeats
    // from folding.
    if (gone != latest_.end() && gone->second == frontId_) latest_.erase(gone);
    entries_.pop_front();
    ++frontId_;
  }
}

}  // namespace lapline

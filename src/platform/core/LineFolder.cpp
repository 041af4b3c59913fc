#include "platform/core/LineFolder.h"

#include <algorithm>

namespace lapline {

std::string LineFolder::summary(size_t period, uint64_t repeats) {
  std::string what = period == 1 ? "the last line" : "the last " + std::to_string(period) + " lines";
  return "(" + what + " repeated " + std::to_string(repeats) + (repeats == 1 ? " more time)" : " more times)");
}

void LineFolder::pass(const Entry& e) {
  emit_(e.level, e.text);
  recent_.push_back(e);
  if (recent_.size() > kMaxPeriod) recent_.pop_front();
}

void LineFolder::add(LogLevel level, const std::string& text) {
  Entry e{level, text};
  if (period_ > 0) {
    if (e == group_[held_ % period_]) {
      ++held_;
      return;
    }
    finish();
  }
  // Does this line start a repeat of the group of the last p lines? Shortest group first.
  for (size_t p = 1; p <= recent_.size(); ++p) {
    if (recent_[recent_.size() - p] == e) {
      period_ = p;
      group_.assign(recent_.end() - static_cast<long>(p), recent_.end());
      held_ = 1;
      return;
    }
  }
  pass(e);
}

void LineFolder::finish() {
  if (period_ == 0) return;
  uint64_t runs = held_ / period_;
  size_t rest = static_cast<size_t>(held_ % period_);
  std::vector<Entry> group = std::move(group_);
  size_t period = period_;
  period_ = 0;
  held_ = 0;
  group_.clear();
  if (runs > 0) {
    LogLevel top = LogLevel::Info;
    for (auto& g : group) top = std::max(top, g.level);
    emit_(top, summary(period, runs));
    // "The last lines" of a later summary must be the lines written after this one.
    recent_.clear();
  }
  for (size_t i = 0; i < rest; ++i) pass(group[i]);
}

}  // namespace lapline

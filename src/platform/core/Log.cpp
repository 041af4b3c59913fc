#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace lapline {
namespace {
struct LogState {
  std::vector<std::shared_ptr<LogSink>> sinks;
  LogCapture capture;
  uint64_t frame = 0;
  LogLine scratch;       // the line being handed to the sinks, its text's storage kept
  bool writing = false;  // a write is under way (a sink is writing a line of its own)
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void LogCapture::add(const LogLine& line) {
  lines_.push_back(line);
  lines_.back().seq = next_++;
  while (lines_.size() > capacity_) drop();
}

void LogCapture::drop() {
  const LogLine& l = lines_.front();
  if (l.seq >= tally_.from) {
    ++tally_.lines;
    if (l.level == LogLevel::Error && tally_.errors++ == 0) tally_.firstError = l.text;
    for (Watch& w : watches_)
      if (w.containing ? l.text.find(w.text) != std::string::npos : l.text == w.text) ++w.count;
  }
  lines_.pop_front();
}

void LogCapture::setCapacity(size_t capacity) {
  capacity_ = capacity;
  while (lines_.size() > capacity_) drop();
}

void LogCapture::setMark(uint64_t seq) {
  tally_ = Tally{};
  tally_.from = seq;
  for (Watch& w : watches_) {
    w.count = 0;
    w.complete = true;
  }
}

void LogCapture::watch(const std::string& text, bool containing) {
  for (const Watch& w : watches_)
    if (w.text == text && w.containing == containing) return;
  // Lines that left before it was watched were not counted: a count from now on would be short.
  watches_.push_back(Watch{text, containing, 0, tally_.lines == 0});
}

std::optional<uint64_t> LogCapture::droppedMatching(const std::string& text, bool containing) const {
  for (const Watch& w : watches_)
    if (w.text == text && w.containing == containing)
      return w.complete ? std::optional<uint64_t>(w.count) : std::nullopt;
  return std::nullopt;
}

void LogCapture::clear() {
  lines_.clear();
  setMark(next_);
}

std::vector<const LogLine*> LogCapture::since(uint64_t from) const {
  std::vector<const LogLine*> out;
  for (const auto& l : lines_)
    if (l.seq >= from) out.push_back(&l);
  return out;
}

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  // The line handed to the sinks is built in storage kept from the last write, so a line costs
  // one allocation (the capture's copy) rather than two; the game writes lines every frame.
  // A line a sink writes while it is handed one gets storage of its own. The text is copied
  // before the capture takes its line: it may point into a line the capture is about to drop.
  LogLine fresh;
  LogLine& line = s.writing ? fresh : s.scratch;
  struct Writing {
    bool& flag;
    bool was;
    ~Writing() { flag = was; }
  } writing{s.writing, s.writing};
  s.writing = true;
  line.level = level;
  line.text.assign(text);
  line.seq = s.capture.nextSeq();
  line.frame = s.frame;
  s.capture.add(line);
  for (auto& sink : s.sinks) sink->write(line);
}

void Log::addSink(std::shared_ptr<LogSink> sink) { state().sinks.push_back(std::move(sink)); }

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  auto& v = state().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::clearSinks() { state().sinks.clear(); }

void Log::flushSinks() {
  for (auto& sink : state().sinks) sink->flush();
}

LogCapture& Log::capture() { return state().capture; }

void Log::setFrame(uint64_t frame) { state().frame = frame; }

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace lapline

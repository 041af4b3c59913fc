#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lapline {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  uint64_t seq = 0;    // position in the whole run's log, from 0
  uint64_t frame = 0;  // the frame it was written in
};

// A destination of log lines (terminal, file, in-game console). Sinks fold repeats if they
// like; the capture never does.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
  virtual void flush() {}
};

// Every line, unfolded, for tests and scenarios. Keeps the newest `capacity` lines; sequence
// numbers stay absolute so a mark survives old lines being dropped. Lines since the mark
// (setMark) that leave the ring are still counted, by text, so a check over a long stretch
// sees every line of it with bounded memory; only when more than kTallyTexts different texts
// would have to be counted is the count marked incomplete, and the checks say so.
class LogCapture {
 public:
  static constexpr size_t kDefaultCapacity = 1'000'000;  // lines
  static constexpr size_t kTallyTexts = 4'096;
  explicit LogCapture(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  void add(const LogLine& line);
  // A player's run keeps a small capture (the game logs lines every frame); tests and
  // scenarios keep more, enough for the checks they make.
  void setCapacity(size_t capacity);
  void clear();
  uint64_t nextSeq() const { return next_; }
  // Lines with seq >= from, oldest first.
  std::vector<const LogLine*> since(uint64_t from) const;
  const std::deque<LogLine>& lines() const { return lines_; }

  // Counts of the lines since `seq` that have left the ring (the scenario runner's mark).
  struct Tally {
    uint64_t from = 0;
    std::vector<std::pair<std::string, uint64_t>> texts;  // text, lines (first seen first)
    uint64_t errors = 0;
    std::string firstError;
    bool complete = true;
  };
  void setMark(uint64_t seq);
  // The lines since `from` that are no longer in the ring; empty when the mark is not `from`.
  const Tally* droppedSince(uint64_t from) const { return tally_.from == from ? &tally_ : nullptr; }

 private:
  void drop();
  size_t capacity_;
  std::deque<LogLine> lines_;
  uint64_t next_ = 0;
  Tally tally_;
  std::unordered_map<std::string, size_t> tallyIndex_;  // text -> index in tally_.texts
};

// The game's log. Main thread only, like the rest of the game.
class Log {
 public:
  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void clearSinks();
  static void flushSinks();
  static LogCapture& capture();
  // The frame number stamped on lines; the engine keeps it current.
  static void setFrame(uint64_t frame);

  static const char* levelName(LogLevel level);
};

}  // namespace lapline

#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
// numbers stay absolute so a mark survives old lines being dropped. Of the lines since the mark
// (setMark) that leave the ring, the capture keeps how many there were, the errors, and a count
// for each watched text (the scenario runner watches every text its script checks the log for),
// so a check over a long stretch sees every line of it in memory that does not grow with it.
class LogCapture {
 public:
  static constexpr size_t kDefaultCapacity = 1'000'000;  // lines
  explicit LogCapture(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  void add(const LogLine& line);
  // A player's run keeps a small capture (the game logs lines every frame); tests and
  // scenarios keep more, enough for the checks they make.
  void setCapacity(size_t capacity);
  size_t capacity() const { return capacity_; }
  void clear();
  uint64_t nextSeq() const { return next_; }
  // Lines with seq >= from, oldest first.
  std::vector<const LogLine*> since(uint64_t from) const;
  const std::deque<LogLine>& lines() const { return lines_; }

  // What is known of the lines since `seq` that have left the ring (the scenario runner's mark).
  struct Tally {
    uint64_t from = 0;
    uint64_t lines = 0;  // how many left
    uint64_t errors = 0;
    std::string firstError;
  };
  void setMark(uint64_t seq);
  // The lines since `from` that are no longer in the ring; null when the mark is not `from`
  // or none has left.
  const Tally* droppedSince(uint64_t from) const {
    return tally_.from == from && tally_.lines > 0 ? &tally_ : nullptr;
  }
  // From now on, counts the lines since the mark that leave the ring and equal `text` (or
  // contain it); watching a text twice counts it once.
  void watch(const std::string& text, bool containing);
  void unwatchAll() { watches_.clear(); }
  // How many of the lines since the mark that left the ring equal (contain) `text`; nothing
  // when that text is not watched, or was first watched after such lines had left.
  std::optional<uint64_t> droppedMatching(const std::string& text, bool containing) const;

 private:
  void drop();
  struct Watch {
    std::string text;
    bool containing = false;
    uint64_t count = 0;     // since the mark
    bool complete = true;   // watched since the mark, or since before any line left
  };
  size_t capacity_;
  std::deque<LogLine> lines_;
  uint64_t next_ = 0;
  Tally tally_;
  std::vector<Watch> watches_;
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

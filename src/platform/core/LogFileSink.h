#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/LineFolder.h"
#include "platform/core/Log.h"

namespace lapline {

// The log file in the data folder: every line, repeats folded, each with its frame and level:
//   [1234] error: MissingReference in CheckpointsLaps on /Race: ...
// Capped in size: once the file would pass `maxBytes` it is moved to "<file>.1" (replacing the
// previous one) and a fresh file begins, so the two together stay under twice the cap and the
// newest lines are always kept. Warnings and errors reach the disk at once; info lines are
// buffered until flush().
class LogFileSink : public LogSink {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1u << 20;

  // Opens (appends to) `path`. Check ok(); on failure error() says why and writes do nothing.
  explicit LogFileSink(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  ~LogFileSink() override;
  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  bool ok() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  void write(const LogLine& line) override;
  void flush() override;

 private:
  void writeRaw(LogLevel level, const std::string& text);
  bool open(const char* mode);
  void rotate();

  std::string path_;
  uint64_t maxBytes_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t frame_ = 0;  // the frame of the line being written, for folded summaries too
  std::string error_;
  LineFolder folder_;
};

}  // namespace lapline

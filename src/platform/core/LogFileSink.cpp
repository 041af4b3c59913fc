#include "platform/core/LogFileSink.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace lapline {

LogFileSink::LogFileSink(std::string path, uint64_t maxBytes)
    : path_(std::move(path)),
      maxBytes_(maxBytes < 256 ? 256 : maxBytes),
      folder_([this](LogLevel level, const std::string& text) { writeRaw(level, text); }) {
  std::error_code ec;
  uint64_t existing = std::filesystem::exists(path_, ec) ? std::filesystem::file_size(path_, ec) : 0;
  if (ec) existing = 0;
  if (existing >= maxBytes_) rotate();
  else if (open("ab")) size_ = existing;
  if (!file_) return;
  std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  if (std::tm tm{}; gmtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", &tm);
  writeRaw(LogLevel::Info, std::string("--- lapline started ") + stamp + " ---");
}

LogFileSink::~LogFileSink() {
  // Before fclose, since a pending summary is written through writeRaw.
  folder_.finish();
  if (file_) std::fclose(file_);
}

bool LogFileSink::open(const char* mode) {
  // Opening a named pipe to write waits for a reader for ever: refused first. (A device such
  // as /dev/null is written to as asked.)
  std::error_code ec;
  if (std::filesystem::is_fifo(path_, ec)) {
    error_ = "cannot write the log file " + path_ + ": it is a named pipe";
    return false;
  }
  file_ = std::fopen(path_.c_str(), mode);
  if (!file_) error_ = "cannot write the log file " + path_ + ": " + std::strerror(errno);
  return file_ != nullptr;
}

void LogFileSink::rotate() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);  // a missing file is fine
  size_ = 0;
  open("wb");
}

void LogFileSink::write(const LogLine& line) {
  if (!file_) return;
  // Set before add(): a summary that this line triggers is stamped with this line's frame.
  frame_ = line.frame;
  folder_.add(line.level, line.text);
  if (line.level != LogLevel::Info) flush();
}

void LogFileSink::writeRaw(LogLevel level, const std::string& text) {
  if (!file_) return;
  std::string out = "[";
  out.append(std::to_string(frame_)).append("] ");
  if (level == LogLevel::Error) out += "error: ";
  else if (level == LogLevel::Warning) out += "warning: ";
  out += text;
  out += '\n';
  if (size_ + out.size() > maxBytes_) {
    rotate();
    if (!file_) return;
  }
  // A single line longer than the cap is cut, so one line never breaks the cap.
  if (out.size() > maxBytes_) {
    out.resize(maxBytes_ - 4);
    out += "...\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), file_) == out.size()) size_ += out.size();
}

void LogFileSink::flush() {
  // Only what has been written: a run being folded stays open so it can keep folding.
  if (file_) std::fflush(file_);
}

}  // namespace lapline

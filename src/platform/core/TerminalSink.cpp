#include "platform/core/TerminalSink.h"

namespace lapline {

TerminalSink::TerminalSink(bool verbose, Writer out)
    : verbose_(verbose),
      out_(out ? std::move(out) : Writer([](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); })),
      folder_([this](LogLevel level, const std::string& text) { out_(format(level, text)); }) {}

TerminalSink::~TerminalSink() { folder_.finish(); }

std::string TerminalSink::format(LogLevel level, const std::string& text) {
  switch (level) {
    case LogLevel::Error: return "error: " + text;
    case LogLevel::Warning: return "warning: " + text;
    case LogLevel::Info: break;
  }
  return text;
}

void TerminalSink::write(const LogLine& line) {
  // Filtered before folding: info lines between two warnings must not hide that they repeat.
  if (!verbose_ && line.level == LogLevel::Info) return;
  folder_.add(line.level, line.text);
}

void TerminalSink::flush() {
  // A run being folded stays open so that it can keep folding; its summary comes when it ends.
  std::fflush(stderr);
}

}  // namespace lapline

#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/LineFolder.h"
#include "platform/core/Log.h"

namespace lapline {

// The terminal: warnings and errors (every line when verbose), repeats folded, each line
// marked with its level ("error: ...", "warning: ..."). Writes to stderr unless given
// another writer (tests).
class TerminalSink : public LogSink {
 public:
  using Writer = std::function<void(const std::string& line)>;
  explicit TerminalSink(bool verbose, Writer out = {});
  ~TerminalSink() override;
  void write(const LogLine& line) override;
  void flush() override;

  static std::string format(LogLevel level, const std::string& text);

 private:
  bool verbose_;
  Writer out_;
  LineFolder folder_;
};

}  // namespace lapline

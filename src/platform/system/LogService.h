#pragma once
#include <memory>
#include <string>

#include "platform/core/LogFileSink.h"
#include "platform/core/MemoryRingSink.h"
#include "platform/core/TerminalSink.h"
#include "platform/scene/EngineModule.h"

namespace lapline {

// The game's log sinks for one run, beside the capture: the in-game console's memory ring,
// "lapline.log" in the data folder (capped, repeats folded) and the terminal (warnings and
// errors, or every line when verbose; repeats folded). Installed at start-up; removed, with
// their pending folds written, when the engine goes.
class LogService : public EngineModule {
 public:
  static constexpr const char* kFileName = "lapline.log";

  LogService(const std::string& dataDir, bool verbose);
  ~LogService() override;
  LogService(const LogService&) = delete;
  LogService& operator=(const LogService&) = delete;

  void onQuit() override;

  MemoryRingSink& console() { return *ring_; }
  // Null when the file could not be opened (the reason was logged as a warning).
  LogFileSink* file() { return file_ && file_->ok() ? file_.get() : nullptr; }

 private:
  std::shared_ptr<MemoryRingSink> ring_;
  std::shared_ptr<LogFileSink> file_;
  std::shared_ptr<TerminalSink> terminal_;
};

}  // namespace lapline

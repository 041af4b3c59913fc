/*
 * A start hook, registered during static initialisation, gives the engine one LogService built
 * from the start options. The constructor adds the sinks to Log and the destructor takes them out
 * again, while quitting only flushes the terminal and the file.
 */
#include "platform/system/LogService.h"

#include "platform/scene/AppHooks.h"
#include "platform/core/Log.h"

namespace lapline {

LogService::LogService(const std::string& dataDir, bool verbose)
    : ring_(std::make_shared<MemoryRingSink>()),
      terminal_(std::make_shared<TerminalSink>(verbose)) {
  Log::addSink(ring_);
  Log::addSink(terminal_);
  if (!dataDir.empty()) {
    file_ = std::make_shared<LogFileSink>(dataDir + "/" + kFileName);
    // A file that failed to open never becomes a sink; its error goes to the two sinks already
    // added, so they must come first.
    if (file_->ok()) Log::addSink(file_);
    else Log::warning(file_->error());
  }
}

LogService::~LogService() {
  // The sinks write their pending folds as they are destroyed, so remove them all first.
  Log::removeSink(ring_);
  Log::removeSink(terminal_);
  if (file_) Log::removeSink(file_);
}

void LogService::onQuit() {
  terminal_->flush();
  if (file_) file_->flush();
}

namespace {
const bool installed = [] {
  AppHooks::onStart("log", [](Engine& e, const StartOptions& o) {
    e.addModule(std::make_shared<LogService>(o.dataDir, o.verbose));
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline

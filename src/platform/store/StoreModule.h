#pragma once
#include <memory>
#include <string>

#include "platform/scene/EngineModule.h"
#include "platform/store/KeyValueStore.h"

namespace lapline {

// The engine's store: <dataDir>/store.sqlite, opened at start-up under an exclusive lock on the
// data folder (<dataDir>/store.lock), flushed when the app quits and closed (flushed first) with
// the engine. The Store facade works on the store of the module opened last.
class StoreModule : public EngineModule {
 public:
  static constexpr const char* kFileName = "store.sqlite";
  static constexpr const char* kLockName = "store.lock";

  // Null with `error` set when the game must not start (another copy holds the data folder).
  // A file that cannot be used is reported in the log and on stderr; the game then starts with
  // an empty store (a damaged file is moved aside first) or, when the file is out of reach, with
  // the values in memory, trying the file again at each flush.
  static std::shared_ptr<StoreModule> open(const std::string& dataDir, std::string& error);
  ~StoreModule() override;

  void onQuit() override;

  KeyValueStore& store() { return *store_; }
  static KeyValueStore* openStore() { return current_; }

 private:
  StoreModule() = default;
  std::unique_ptr<KeyValueStore> store_;
  int lockFd_ = -1;
  static inline KeyValueStore* current_ = nullptr;
};

}  // namespace lapline

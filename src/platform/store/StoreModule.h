#pragma once
#include <memory>
#include <string>

#include "platform/scene/EngineModule.h"
#include "platform/store/KeyValueStore.h"

namespace lapline {

// The engine's store: opened on the data folder at start-up, flushed when the app quits, closed
// (flushed first) with the engine. Only one module's store is open at a time.
class StoreModule : public EngineModule {
 public:
  // Opens <dataDir>/store.sqlite. Returns null and sets `error` when the game must not start.
  static std::shared_ptr<StoreModule> open(const std::string& dataDir, std::string& error);
  ~StoreModule() override;

  void onQuit() override;

  KeyValueStore& store() { return *store_; }
  // The store the Store facade works on, or null when none is open.
  static KeyValueStore* openStore() { return current_; }

 private:
  StoreModule() = default;
  std::unique_ptr<KeyValueStore> store_;
  static inline KeyValueStore* current_ = nullptr;
};

}  // namespace lapline

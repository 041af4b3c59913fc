#include "platform/store/StoreModule.h"

#include "app/AppHooks.h"

namespace lapline {

std::shared_ptr<StoreModule> StoreModule::open(const std::string& dataDir, std::string& error) {
  (void)dataDir;
  (void)error;
  std::shared_ptr<StoreModule> m(new StoreModule());
  m->store_ = std::make_unique<KeyValueStore>();
  current_ = m->store_.get();
  return m;
}

StoreModule::~StoreModule() {
  if (!store_) return;
  store_->flush();
  if (current_ == store_.get()) current_ = nullptr;
}

void StoreModule::onQuit() { store_->flush(); }

namespace {
const bool hooked = [] {
  AppHooks::onStart([](Engine& engine, const AppOptions& o) -> std::string {
    std::string err;
    auto m = StoreModule::open(o.dataDir, err);
    if (!m) return err;
    engine.addModule(m);
    return {};
  });
  return true;
}();
}  // namespace

}  // namespace lapline

#include "platform/store/StoreSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/store/Store.h"

namespace lapline {

#ifdef __EMSCRIPTEN__
namespace {

class CopiedOnFile : public StoreFile {
 public:
  explicit CopiedOnFile(std::unique_ptr<StoreFile> inner) : inner_(std::move(inner)) {}
  std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) override {
    std::string err = inner_->commit(clearAll, changes);
    if (err.empty()) StoreSync::copyToLastingStorage();
    return err;
  }
  bool readLate(std::map<std::string, StoredValue>& values, bool& rewrite, std::string& error) override {
    return inner_->readLate(values, rewrite, error);
  }

 private:
  std::unique_ptr<StoreFile> inner_;
};

}  // namespace

std::unique_ptr<StoreFile> StoreSync::lasting(std::unique_ptr<StoreFile> file) {
  if (!file) return file;
  return std::make_unique<CopiedOnFile>(std::move(file));
}

void StoreSync::copyToLastingStorage() {
  // The page's laplineStorage (web/lapline-page.js) owns the IndexedDB mount and its queue.
  EM_ASM({
    if (Module.laplineStorage) Module.laplineStorage.save();
  });
}

#else

std::unique_ptr<StoreFile> StoreSync::lasting(std::unique_ptr<StoreFile> file) { return file; }
void StoreSync::copyToLastingStorage() {}

#endif

}  // namespace lapline

#ifdef __EMSCRIPTEN__
// Called by the page on visibilitychange (hidden) and pagehide: what is pending is written and
// copied before the browser may end the page.
extern "C" EMSCRIPTEN_KEEPALIVE void lapline_page_hidden() {
  lapline::Store::flush();
  lapline::StoreSync::copyToLastingStorage();
}
#endif

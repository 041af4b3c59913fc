#pragma once
#include <memory>

#include "platform/store/KeyValueStore.h"

namespace lapline {

// Where the store's file lasts. Natively it is on disk and a commit is durable once SQLite
// returns. In the browser the data folder lives in memory and the page mirrors it to
// IndexedDB: every commit that succeeds asks for a copy, and so does the page being hidden
// (the tab closed or left, a reload), after the store is flushed.
class StoreSync {
 public:
  // `file` itself natively; in the browser, a file whose every successful commit is copied on.
  static std::unique_ptr<StoreFile> lasting(std::unique_ptr<StoreFile> file);
  // The copy to IndexedDB, queued behind one in progress; nothing natively.
  static void copyToLastingStorage();
};

}  // namespace lapline

#include "platform/store/StoreModule.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/scene/AppHooks.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStoreFile.h"

namespace lapline {
namespace {

// Shown on stderr as well: the log's terminal and file sinks may not be installed yet.
void report(const std::string& text) {
  Log::error(text);
  std::cerr << "lapline: " << text << "\n";
}

// The store's file when it could not be opened at start-up: each flush tries to open it again
// and, once it opens, writes there. Values already in that file are read again at the next start.
class ReopeningFile : public StoreFile {
 public:
  explicit ReopeningFile(std::string path) : path_(std::move(path)) {}
  std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) override {
    if (!file_) {
      SqliteStoreFile::Opened o = SqliteStoreFile::open(path_);
      if (!o.movedAside.empty()) report("Store: " + o.movedReason + "; moved it to " + o.movedAside);
      if (!o.file) return o.error;
      file_ = std::move(o.file);
    }
    return file_->commit(clearAll, changes);
  }

 private:
  std::string path_;
  std::unique_ptr<SqliteStoreFile> file_;
};

// -1 and `error` set when another process holds the lock; -1 alone when the folder refuses a
// lock file (a read-only disk: then no one can write the store either).
int lockDataFolder(const std::string& dataDir, std::string& error) {
  std::string path = dataDir + "/" + StoreModule::kLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::warning("Store: cannot create the lock file " + path + ": " + std::strerror(errno));
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      error = "another copy of Lapline is already using the data folder " + dataDir +
              "; close it first, or start this one with another --data-dir";
    } else {
      Log::warning("Store: cannot lock " + path + ": " + std::strerror(e));
    }
    return -1;
  }
  return fd;
}

}  // namespace

std::shared_ptr<StoreModule> StoreModule::open(const std::string& dataDir, std::string& error) {
  std::shared_ptr<StoreModule> m(new StoreModule());
  if (dataDir.empty()) {
    // No data folder (bare engines in tools): a store in memory only.
    m->store_ = std::make_unique<KeyValueStore>();
    current_ = m->store_.get();
    return m;
  }
  m->lockFd_ = lockDataFolder(dataDir, error);
  if (!error.empty()) return nullptr;

  std::string path = dataDir + "/" + kFileName;
  SqliteStoreFile::Opened o = SqliteStoreFile::open(path);
  if (!o.movedAside.empty())
    report("Store: " + path + " could not be used (" + o.movedReason + "); moved it to " + o.movedAside +
           " and started with an empty store");
  if (o.file) {
    m->store_ = std::make_unique<KeyValueStore>(std::move(o.values), std::move(o.file));
  } else {
    report("Store: " + o.error + "; going on with the values in memory and trying again at each flush");
    m->store_ = std::make_unique<KeyValueStore>(std::map<std::string, StoredValue>{},
                                                std::make_unique<ReopeningFile>(path));
  }
  current_ = m->store_.get();
  return m;
}

StoreModule::~StoreModule() {
  if (store_) store_->flush();
  if (current_ == store_.get()) current_ = nullptr;
  store_.reset();  // closes the database before the lock goes
  if (lockFd_ >= 0) ::close(lockFd_);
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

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
#include "platform/store/StoreSync.h"

namespace lapline {
namespace {

// Shown on stderr as well: the log's terminal and file sinks may not be installed yet.
void report(const std::string& text, LogLevel level = LogLevel::Error) {
  Log::write(level, text);
  std::cerr << "lapline: " << (level == LogLevel::Warning ? "warning: " : "") << text << "\n";
}

void reportMoved(const std::string& path, const SqliteStoreFile::Opened& o) {
  if (o.movedAside.empty()) return;
  std::string what = o.carriedOver > 0 ? "carried its " + std::to_string(o.carriedOver) +
                                             " value(s) over to a new store in its place"
                                       : "started with an empty store";
  report("Store: " + path + " could not be used (" + o.movedReason + "); moved it to " + o.movedAside + " and " +
         what);
}

// The store's file when it could not be used at start-up: each flush tries to open it again
// and, once it opens, writes there.
class ReopeningFile : public StoreFile {
 public:
  explicit ReopeningFile(std::string path) : path_(std::move(path)) {}
  std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) override {
    if (!file_) {
      SqliteStoreFile::Opened o = SqliteStoreFile::open(path_);
      reportMoved(path_, o);
      if (!o.file) return o.error;
      file_ = std::move(o.file);
    }
    return file_->commit(clearAll, changes);
  }
  bool readLate(std::map<std::string, StoredValue>& values, bool& rewrite, std::string& error) override {
    SqliteStoreFile::Opened o = SqliteStoreFile::open(path_);
    reportMoved(path_, o);
    if (!o.valuesRead) {
      error = o.error;
      return false;
    }
    values = std::move(o.values);
    rewrite = !o.file && o.carriedOver > 0;
    file_ = std::move(o.file);
    return true;
  }

 private:
  std::string path_;
  std::unique_ptr<SqliteStoreFile> file_;
};

// -1 and `error` set when another process holds the lock; -1 alone, with a warning that two
// copies would not be kept apart, when no lock can be taken at all.
int lockDataFolder(const std::string& dataDir, std::string& error) {
  std::string path = dataDir + "/" + StoreModule::kLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file that cannot be written (a folder of that name, a read-only disk) still locks:
  // flock needs only an open descriptor, and every copy opens the same path.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    report("Store: cannot create the lock file " + path + " (" + std::strerror(errno) +
               "), so a second copy of Lapline on this data folder would not be refused; make the folder " +
               dataDir + " writable",
           LogLevel::Warning);
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      error = "another copy of Lapline is already using the data folder " + dataDir +
              "; close it first, or start this one with another --data-dir";
    } else {
      report("Store: cannot lock " + path + " (" + std::strerror(e) +
                 "), so a second copy of Lapline on this data folder would not be refused",
             LogLevel::Warning);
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
  reportMoved(path, o);
  if (o.file) {
    m->store_ = std::make_unique<KeyValueStore>(std::move(o.values), StoreSync::lasting(std::move(o.file)));
  } else if (o.valuesRead) {
    report("Store: " + o.error + "; the game goes on with its values and tries the file again at each flush");
    const bool carried = o.carriedOver > 0;  // not in any file that can be written now
    m->store_ = std::make_unique<KeyValueStore>(std::move(o.values), StoreSync::lasting(std::make_unique<ReopeningFile>(path)));
    if (carried) m->store_->markAllPending();
  } else {
    // The file's values are unknown until it opens: what this session writes is merged into
    // them then, never written over them (see KeyValueStore).
    report("Store: " + o.error + "; the game goes on without the saved values and tries the file again at each flush");
    m->store_ = std::make_unique<KeyValueStore>(std::map<std::string, StoredValue>{},
                                                StoreSync::lasting(std::make_unique<ReopeningFile>(path)), false);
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
  AppHooks::onStart("store", [](Engine& engine, const StartOptions& o) -> std::string {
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

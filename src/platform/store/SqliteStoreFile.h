#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lapline {

// The store's file: an SQLite database with one table,
//   lapline_keys(key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID
// where an integer is stored as an SQLite INTEGER and a string as TEXT. The file's
// application_id marks it as ours, user_version is the layout version (1). WAL journal,
// synchronous FULL: a committed flush survives a crash of the process or of the machine.
class SqliteStoreFile : public StoreFile {
 public:
  struct Opened {
    std::unique_ptr<SqliteStoreFile> file;     // null when the file could not be opened at all
    std::map<std::string, StoredValue> values;  // what the file holds
    bool valuesRead = false;                    // `values` is the file's (also when file is null)
    std::string error;                          // why it could not be opened (file is null): the
                                                // file, the fault and what the player can do
    std::string movedAside;                     // a damaged or foreign file was moved here
    std::string movedReason;
    size_t carriedOver = 0;                     // values read from it and written to the new file
  };
  // Opens or creates `path`. A file that is not a database, is damaged, or holds tables that are
  // not ours is renamed to "<path>.corrupt-<UTC time>" (with its journal files) and a fresh
  // store is made in its place; nothing is ever deleted. A store that reads but refuses writes
  // (a damaged header, a write-protected file, an unusable "-shm") is moved aside the same way
  // and its values are carried over into the fresh store, as are those of a file whose only
  // damage is in header fields every store of ours holds at the same value. When the file cannot be used and
  // cannot be moved aside, `values` still holds what could be read (`valuesRead`).
  static Opened open(const std::string& path);

  ~SqliteStoreFile() override;
  std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) override;

  // Caps the database at `pages` pages, so that writes beyond it fail as on a full disk.
  void limitPages(int pages);
  const std::string& path() const { return path_; }

 private:
  SqliteStoreFile(sqlite3* db, std::string path);
  std::string prepare();

  sqlite3* db_;
  std::string path_;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
};

}  // namespace lapline

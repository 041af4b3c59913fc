#include "platform/store/SqliteStoreFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Log.h"

namespace lapline {
namespace {

constexpr int kApplicationId = 0x4C41504C;  // "LAPL"
constexpr int kLayoutVersion = 1;
constexpr const char* kCreate =
    "CREATE TABLE lapline_keys(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Why a file cannot be used as it is: damaged or foreign (move it aside) or unreachable (keep it).
struct OpenFailure {
  bool foreign = false;
  std::string text;
  int rc = SQLITE_OK;  // the SQLite code behind it, when there is one
};

std::string sqliteError(sqlite3* db, int rc) {
  std::string s = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return s + " (code " + std::to_string(rc) + ")";
}

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string folderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// What a player can do about a file that refused a read or a write.
std::string advice(int rc, const std::string& path) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "free some space on the disk that holds " + folderOf(path);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return "make sure the folder " + folderOf(path) + " and the file in it are writable";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "close any other program that has " + path + " open";
    default: return "check that the disk holding " + folderOf(path) + " has free space and is writable";
  }
}

// An SQLite failure on the store's file, worded for the player: which file, what went wrong,
// what to do; the game keeps the values in memory meanwhile.
std::string fileError(const std::string& path, const std::string& doing, sqlite3* db, int rc) {
  return "cannot " + doing + " " + path + ": " + sqliteError(db, rc) + "; " + advice(rc, path) +
         " (progress stays in memory and is saved as soon as the file can be written)";
}

// One statement with no rows of interest; returns the result code.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The single integer a pragma or query returns, or nullopt with `rc` set.
std::optional<long long> queryInt(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return std::nullopt;
  rc = sqlite3_step(st);
  std::optional<long long> out;
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(st, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return out;
}

// Checks the layout of an opened database, creating it when the file is new. Loads the values.
std::optional<OpenFailure> checkAndLoad(sqlite3* db, std::map<std::string, StoredValue>& values, bool& created) {
  int rc = SQLITE_OK;
  created = false;
  // The first read of the schema is where a file that is not a database shows itself.
  // A plain SQL error here comes from the file (the statement is fixed): a header whose schema
  // format is unknown reads "unsupported file format".
  auto tables = queryInt(db, "SELECT count(*) FROM sqlite_master", rc);
  if (!tables) return OpenFailure{isDamage(rc) || (rc & 0xff) == SQLITE_ERROR, sqliteError(db, rc), rc};
  auto ours = queryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'lapline_keys'", rc);
  if (!ours) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
  auto appId = queryInt(db, "PRAGMA application_id", rc);
  if (!appId) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};

  if (*tables == 0 && *appId == 0) {
    std::string sql;
    sql.reserve(256);
    for (const std::string& part : {std::string("BEGIN IMMEDIATE; "), std::string(kCreate), std::string("; PRAGMA application_id = "),
                                    std::to_string(kApplicationId), std::string("; PRAGMA user_version = "),
                                    std::to_string(kLayoutVersion), std::string("; COMMIT;")})
      sql += part;
    rc = exec(db, sql.c_str());
    if (rc != SQLITE_OK) {
      std::string err = sqliteError(db, rc);
      exec(db, "ROLLBACK");
      return OpenFailure{isDamage(rc), "cannot create the store's table: " + err, rc};
    }
    created = true;
    return std::nullopt;
  }
  if (*appId != kApplicationId || *ours == 0) return OpenFailure{true, "the database is not a Lapline store"};
  auto version = queryInt(db, "PRAGMA user_version", rc);
  if (!version) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
  if (*version != kLayoutVersion)
    return OpenFailure{true, "the store's layout version is " + std::to_string(*version) + ", this game reads " +
                                 std::to_string(kLayoutVersion)};

  auto check = [&]() -> std::optional<OpenFailure> {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
    rc = sqlite3_step(st);
    std::string result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
    if (result != "ok") return OpenFailure{true, "the database is damaged: " + result};
    return std::nullopt;
  }();
  if (check) return check;

  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, value FROM lapline_keys", -1, &st, nullptr);
  if (rc != SQLITE_OK) return OpenFailure{true, "the store's table is not ours: " + sqliteError(db, rc)};
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    int type = sqlite3_column_type(st, 1);
    if (type == SQLITE_INTEGER) {
      long long v = sqlite3_column_int64(st, 1);
      if (v < INT_MIN || v > INT_MAX) {
        Log::warning("Store: key \"" + key + "\" holds an integer out of range; it reads as absent");
        continue;
      }
      values[key] = static_cast<int>(v);
    } else if (type == SQLITE_TEXT) {
      values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
    } else {
      // Left in the file untouched; the game never writes such a value.
      Log::warning("Store: key \"" + key + "\" holds neither an integer nor a string; it reads as absent");
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    values.clear();
    return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
  }
  return std::nullopt;
}

std::string utcStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames the database and its journal files to a free "<path>.corrupt-<time>[-n]" name.
std::string moveAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::string base = path + ".corrupt-" + utcStamp();
  std::string target = base;
  for (int n = 2; fs::exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move " + path + " aside: " + ec.message();
    return {};
  }
  // A journal left beside the old file would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!fs::exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      fs::remove(path + suffix, ec);  // only a journal of the file already kept aside
    }
  }
  return target;
}

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() {
    if (db) sqlite3_close_v2(db);
  }
  sqlite3* release() {
    sqlite3* d = db;
    db = nullptr;
    return d;
  }
};

// Opens the file and sets the connection up; a failure that leaves no connection is not damage.
std::optional<OpenFailure> connect(const std::string& path, Connection& c) {
  int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return OpenFailure{false, sqliteError(c.db, rc), rc};
  sqlite3_extended_result_codes(c.db, 1);
  // Another connection holds the lock only if someone bypassed the data folder's lock.
  sqlite3_busy_timeout(c.db, 2000);
  return std::nullopt;
}

// Once the file is known to be ours (a foreign file is left exactly as it was).
std::optional<OpenFailure> setJournal(sqlite3* db) {
  int rc = exec(db, "PRAGMA journal_mode = WAL");
  if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return OpenFailure{isDamage(rc), sqliteError(db, rc), rc};
  return std::nullopt;
}

}  // namespace

// Reads the values of a store that was moved aside because its file header is damaged. Some
// header fields hold the same value in every store this game writes (the journal format
// versions, the reserved space, the payload fractions, the schema format); a copy gets those
// back and, if it then reads as our store and passes the integrity check, its values are the
// player's. The moved file is never touched; the copy is removed.
bool salvage(const std::string& moved, std::map<std::string, StoredValue>& values) {
  namespace fs = std::filesystem;
  const std::string copy = moved + ".salvage";
  auto cleanUp = [&] {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(copy + suffix, ec);
  };
  cleanUp();
  std::error_code ec;
  fs::copy_file(moved, copy, ec);
  if (!ec && fs::exists(moved + "-wal")) fs::copy_file(moved + "-wal", copy + "-wal", ec);
  if (ec) {
    cleanUp();
    return false;
  }
  {
    std::fstream io(copy, std::ios::in | std::ios::out | std::ios::binary);
    const unsigned char fixed[] = {2, 2, 0, 64, 32, 32};  // bytes 18–23
    io.seekp(18);
    io.write(reinterpret_cast<const char*>(fixed), sizeof fixed);
    const unsigned char schemaFormat[] = {0, 0, 0, 4};  // bytes 44–47
    io.seekp(44);
    io.write(reinterpret_cast<const char*>(schemaFormat), sizeof schemaFormat);
    if (!io) {
      cleanUp();
      return false;
    }
  }
  bool ok = false;
  {
    Connection c;
    bool created = false;
    std::map<std::string, StoredValue> read;
    if (!connect(copy, c) && !checkAndLoad(c.db, read, created) && !created) {
      values = std::move(read);
      ok = true;
    }
  }
  cleanUp();
  return ok;
}

// Whether an opened store takes writes. A header or journal state that asks for read-only
// access, a write-protected file or an unusable "-shm" opens and reads fine, then refuses
// every write; rewriting the layout version (unchanged) shows it now instead of at each flush.
std::optional<OpenFailure> checkWritable(sqlite3* db, const std::string& path) {
  int rc = sqlite3_db_readonly(db, "main") == 1 ? SQLITE_READONLY : exec(db, "PRAGMA user_version = 1");
  if (rc == SQLITE_OK) return std::nullopt;
  if ((rc & 0xff) != SQLITE_READONLY) return OpenFailure{false, sqliteError(db, rc), rc};
  std::string why = ::access(path.c_str(), W_OK) != 0
                        ? "the file is write-protected"
                        : "it can be read but refuses writes (" + std::string(sqlite3_errstr(rc)) + ")";
  return OpenFailure{true, why, rc};
}

SqliteStoreFile::Opened SqliteStoreFile::open(const std::string& path) {
  Opened out;
  std::map<std::string, StoredValue> carried;  // read from a file that was then moved aside
  for (int attempt = 0; attempt < 2; ++attempt) {
    Connection c;
    std::map<std::string, StoredValue> values;
    bool created = false, loaded = false;
    std::optional<OpenFailure> f = connect(path, c);
    if (!f) {
      f = checkAndLoad(c.db, values, created);
      loaded = !f;
    }
    if (!f && !created) f = checkWritable(c.db, path);
    if (!f) f = setJournal(c.db);
    if (!f) {
      auto file = std::unique_ptr<SqliteStoreFile>(new SqliteStoreFile(c.release(), path));
      std::string err = file->prepare();
      if (err.empty() && !carried.empty()) {
        std::map<std::string, std::optional<StoredValue>> all(carried.begin(), carried.end());
        err = file->commit(false, all);
        values = carried;
      }
      if (!err.empty()) {
        out.error = err;
        if (!carried.empty()) {
          out.values = std::move(carried);
          out.valuesRead = true;
        }
        return out;
      }
      out.values = std::move(values);
      out.valuesRead = true;
      out.file = std::move(file);
      return out;
    }
    if (!f->foreign || attempt > 0) {
      out.error = "cannot use " + path + ": " + f->text;
      if (f->rc != SQLITE_OK)
        out.error += "; " + advice(f->rc, path) + " (progress stays in memory and is saved as soon as the file can be written)";
      // Values read from a file that only refuses writes are still the player's.
      if (loaded || !carried.empty()) {
        out.values = carried.empty() ? std::move(values) : std::move(carried);
        out.valuesRead = true;
      }
      return out;
    }
    sqlite3_close_v2(c.release());
    std::string moveErr;
    std::string target = moveAside(path, moveErr);
    if (target.empty()) {
      out.error = "cannot use " + path + ": " + f->text + "; " + moveErr;
      if (loaded) {
        out.error += "; make sure the folder " + folderOf(path) +
                     " is writable (progress stays in memory and is saved as soon as the file can be written)";
        out.values = std::move(values);
        out.valuesRead = true;
      }
      return out;
    }
    out.movedAside = target;
    out.movedReason = f->text;
    if (loaded || salvage(target, values)) {
      carried = std::move(values);
      out.carriedOver = carried.size();
    }
  }
  return out;
}

SqliteStoreFile::SqliteStoreFile(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteStoreFile::~SqliteStoreFile() {
  sqlite3_finalize(put_);
  sqlite3_finalize(del_);
  sqlite3_close_v2(db_);
}

std::string SqliteStoreFile::prepare() {
  int rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO lapline_keys(key, value) VALUES (?1, ?2)", -1,
                              SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "DELETE FROM lapline_keys WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &del_,
                            nullptr);
  return rc == SQLITE_OK ? std::string() : sqliteError(db_, rc);
}

std::string SqliteStoreFile::commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) {
  auto fail = [&](int rc) {
    std::string err = fileError(path_, "write", db_, rc);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return err;
  };
  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  if (clearAll && (rc = exec(db_, "DELETE FROM lapline_keys")) != SQLITE_OK) return fail(rc);
  for (const auto& [key, value] : changes) {
    sqlite3_stmt* st = value ? put_ : del_;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const int* i = std::get_if<int>(&*value))
        sqlite3_bind_int(st, 2, *i);
      else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  return {};
}

void SqliteStoreFile::limitPages(int pages) {
  std::string sql = "PRAGMA max_page_count = " + std::to_string(pages);
  exec(db_, sql.c_str());
}

}  // namespace lapline

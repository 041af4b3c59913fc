#pragma once
#include <string>

namespace lapline {

// The game's persistent key-value store: integers and strings by key, in <dataDir>/store.sqlite.
//
// Keys are case-sensitive. A write is visible to every later read at once; only flush() makes
// it durable (one transaction for everything pending). flush() with nothing pending is a cheap
// no-op, so it may run every frame. Pending writes are also flushed when the app quits and on
// SIGINT / SIGTERM. An absent key reads 0 or the empty string; reading a key as the other type
// reads the absent value and logs a warning. A write that the disk refuses is logged, kept in
// memory and retried at the next flush.
//
// Opened by the store's start-up hook for each engine (every test world and every run gets its
// own data folder). Before that, or after the engine is gone, the calls work on a store held in
// memory only.
//
// Writes say what they mean (a plain value, a first launch's default, a level that only rises,
// an amount added), so that
// when the file could only be read late in a session, what the session did is merged into the
// file's values instead of overwriting them (see KeyValueStore).
//
// What survives which fault (nothing is ever deleted; every message names the file and what
// the player can do):
//   - kill -9 or power loss: every flushed write; at most the unflushed ones are lost.
//   - a file that is not a store, or damaged pages: the file is moved to
//     "store.sqlite.corrupt-<UTC time>" untouched (journals with it) and the game starts with
//     an empty store; the values stay in the moved file.
//   - a damaged header field that every store of ours holds at the same value (e.g. the
//     schema format byte): moved aside the same way; a repaired copy is read and, if it
//     passes the integrity check, its values are carried into the new store.
//   - a store that reads but refuses writes (a header that asks for read-only access, a
//     write-protected file, a folder where "store.sqlite-shm" belongs): moved aside the same
//     way, and every value it held is carried into the new store.
//   - a refused write (full disk, I/O error): kept in memory and retried at each flush.
//   - a file that cannot be read at start-up (folder not writable yet, full disk): the session
//     runs on defaults, and once the file opens its values are kept and only what the session
//     changed is applied on top.
class Store {
 public:
  static int getInt(const std::string& key);
  static void setInt(const std::string& key, int value);
  static std::string getString(const std::string& key);
  static void setString(const std::string& key, const std::string& value);
  // A first launch's default, written where the key is absent: the same as setInt, except that
  // a file read late in the session keeps its own value.
  static void setDefaultInt(const std::string& key, int value);
  // Stores the larger of the stored integer and `value`: progress that never falls.
  static void raiseInt(const std::string& key, int value);
  // Adds `amount` to the stored integer, stopping at the ends of the int range: a balance.
  static void addInt(const std::string& key, int amount);
  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  static void flush();
};

}  // namespace lapline

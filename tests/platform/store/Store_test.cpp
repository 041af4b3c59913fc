/*
 * Tests the store at several depths: static calls in a running world, a KeyValueStore over a fake
 * file, and a StoreModule on a real SQLite file. Writes change the values in memory at once and
 * wait there until a flush hands them to the file as one commit. The fakes show what a commit
 * receives, how a refusal is retried and how a late read is merged. The SQLite tests close or
 * flush the store and then read the file through a separate open, so they judge the disk and not
 * the memory.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStoreFile.h"
#include "platform/store/StoreModule.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

std::string readFile(const std::string& path) {
  // Binary mode keeps the later comparisons byte for byte. A file that cannot be opened reads as
  // an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lists the databases that were set aside. Their -wal and -shm companions are skipped, so one
// moved store counts once.
std::vector<std::string> corruptFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("store.sqlite.corrupt-", 0) == 0 &&
        e.path().string().find("-wal") == std::string::npos && e.path().string().find("-shm") == std::string::npos)
      out.push_back(e.path().string());
  return out;
}

// What the file holds, read through a fresh open.
std::map<std::string, StoredValue> onDisk(const std::string& dir) {
  auto o = SqliteStoreFile::open(dir + "/store.sqlite");
  EXPECT_TRUE(o.file) << o.error;
  return o.values;
}

// A fresh data folder with the store's module open on it, closed again on destruction.
struct Folder {
  std::string dir;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "lapline-store-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The caller holds the module; the folder keeps no reference. Declare the module after the
  // Folder, so that it is destroyed before the directory is removed.
  std::shared_ptr<StoreModule> open() {
    std::string err;
    auto m = StoreModule::open(dir, err);
    EXPECT_EQ(err, "");
    return m;
  }
};

TEST(StoreTest, AbsentKeysReadZeroOrEmptyAndKeysAreCaseSensitive) {
  TestWorld w;
  EXPECT_FALSE(Store::hasKey("FirstRace"));
  EXPECT_EQ(Store::getInt("FirstRace"), 0);
  EXPECT_EQ(Store::getString("Name"), "");
  Store::setInt("FirstRace", 1);
  Store::setString("Name", "Ada");
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
  EXPECT_FALSE(Store::hasKey("firstrace"));
  EXPECT_EQ(Store::getInt("firstrace"), 0);
  EXPECT_EQ(Store::getString("Name"), "Ada");
  Store::setInt("Name", -7);  // a key changes type with its last write
  EXPECT_EQ(Store::getInt("Name"), -7);
  EXPECT_EQ(w.errorCount(), 0);
}

TEST(StoreTest, ReadingTheOtherTypeGivesTheAbsentValueAndAWarning) {
  TestWorld w;
  // The text looks like a number on purpose: getInt must return 0 and not parse it to 12.
  Store::setString("Name", "12");
  Store::setInt("Coins", 1000);
  EXPECT_EQ(Store::getInt("Name"), 0);
  EXPECT_EQ(Store::getString("Coins"), "");
  EXPECT_TRUE(w.loggedContaining("key \"Name\" holds a string"));
  EXPECT_TRUE(w.loggedContaining("key \"Coins\" holds an integer"));
  // A read of the wrong type leaves the key in place.
  EXPECT_TRUE(Store::hasKey("Name"));
}

TEST(StoreTest, EveryWorldStartsWithAnEmptyStore) {
  {
    TestWorld w;
    // The first world flushes its value, so an empty second world shows that the two share no
    // stored data.
    Store::setInt("UnlockedLevel", 4);
    Store::flush();
  }
  TestWorld w;
  EXPECT_FALSE(Store::hasKey("UnlockedLevel"));
}

TEST(StoreTest, FlushedWritesDeletesAndDeleteAllSurviveAReopen) {
  Folder f;
  {
    auto m = f.open();
    KeyValueStore& s = m->store();
    s.setInt("Sound", 1);
    s.setInt("Music", 1);
    s.setString("Name", "first");
    s.flush();
    // The clear and the writes after it go into one flush, so the clear must apply first. After
    // this flush the file holds Name and Control; after the third it holds Name and CarColor.
    s.deleteAll();
    s.setString("Name", "Zoë \"Z\" O'Hara");  // quotes and non-ASCII are data
    s.setInt("Control", 2);
    s.flush();
    s.deleteKey("Control");
    s.setInt("CarColor", 19);
    s.flush();
  }
  // The module was closed with the block above, so this reads only what reached the file.
  auto disk = onDisk(f.dir);
  std::map<std::string, StoredValue> want{{"Name", std::string("Zoë \"Z\" O'Hara")}, {"CarColor", 19}};
  EXPECT_EQ(disk, want);
  auto m = f.open();
  EXPECT_EQ(m->store().getString("Name"), "Zoë \"Z\" O'Hara");
  EXPECT_FALSE(m->store().hasKey("Sound"));
}

TEST(StoreTest, KeysAndValuesThatLookLikeSqlAreStoredAsData) {
  Folder f;
  // The same text serves as key and as value, so both the insert and the delete have to treat it
  // as data.
  const std::string evil = "x'); DROP TABLE lapline_keys; --";
  {
    auto m = f.open();
    m->store().setString(evil, evil);
    m->store().setString("Name", "Robert'); DELETE FROM lapline_keys WHERE ('1'='1");
    m->store().flush();
    m->store().deleteKey(evil);
    m->store().flush();
  }
  auto disk = onDisk(f.dir);
  // One remaining row shows that the delete matched its own key only and that the table still
  // exists.
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(std::get<std::string>(disk.at("Name")), "Robert'); DELETE FROM lapline_keys WHERE ('1'='1");
}

TEST(StoreTest, QuitFlushesPendingWrites) {
  std::string dir;
  {
    TestWorld w;
    dir = w.dataDir();
    Store::setInt("Coins", 1000);
    // No flush is called in this test, so the shutdown itself must have written the coins.
    w.engine().shutdown();
    EXPECT_EQ(std::get<int>(onDisk(dir).at("Coins")), 1000);
  }
}

// Counts commits and fails them on demand.
class FakeFile : public StoreFile {
 public:
  int commits = 0;
  bool refuse = false;
  // An entry without a value stands for a deleted key.
  std::map<std::string, std::optional<StoredValue>> last;
  bool lastClearAll = false;
  std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) override {
    ++commits;
    // A non-empty result means failure. A refused commit is counted but leaves `last` and
    // `lastClearAll` as they were.
    if (refuse) return "disk full";
    last = changes;
    lastClearAll = clearAll;
    return {};
  }
};

TEST(StoreTest, FlushWritesOnlyWhatIsPendingAndNothingWhenNothingIs) {
  auto owned = std::make_unique<FakeFile>();
  // The store takes ownership below; this reference stays valid for as long as the store keeps the
  // file.
  FakeFile& file = *owned;
  KeyValueStore s({{"Sound", 1}}, std::move(owned));
  s.flush();
  EXPECT_EQ(file.commits, 0);
  s.setInt("Sound", 1);  // unchanged: nothing to write
  s.flush();
  EXPECT_EQ(file.commits, 0);
  s.setInt("Sound", 0);
  // Two writes of one key collapse into a single pending entry, and deleting an absent key adds
  // none, so the commit carries exactly one change.
  s.setInt("Sound", 1);  // back to the stored value, still written once
  s.deleteKey("Absent");
  s.flush();
  EXPECT_EQ(file.commits, 1);
  EXPECT_EQ(file.last.size(), 1u);
  s.flush();
  EXPECT_EQ(file.commits, 1);
}

TEST(StoreTest, ARefusedWriteIsLoggedKeptInMemoryAndRetried) {
  TestWorld w;  // for the log capture
  auto owned = std::make_unique<FakeFile>();
  FakeFile& file = *owned;
  KeyValueStore s({}, std::move(owned));
  file.refuse = true;
  // The clear has to outlast the refused commit together with the new value. If the retry sent
  // only the value, old keys would remain in the file.
  s.deleteAll();
  s.setInt("UnlockedLevel", 3);
  s.flush();
  EXPECT_TRUE(w.loggedContaining("could not save"));
  EXPECT_EQ(s.getInt("UnlockedLevel"), 3);
  EXPECT_TRUE(s.pending());
  file.refuse = false;
  s.flush();
  EXPECT_EQ(file.commits, 2);
  EXPECT_TRUE(file.lastClearAll);
  EXPECT_EQ(file.last.at("UnlockedLevel"), StoredValue(3));
  EXPECT_FALSE(s.pending());
}

TEST(StoreTest, AFullDiskFailsTheWholeFlushAndTheNextFlushSucceeds) {
  Folder f;
  auto o = SqliteStoreFile::open(f.dir + "/store.sqlite");
  ASSERT_TRUE(o.file);
  // The 64 KiB value cannot fit under this limit. The small key "A" travels in the same
  // transaction and must vanish with it.
  o.file->limitPages(2);
  std::map<std::string, std::optional<StoredValue>> changes{{"A", 1}, {"Big", std::string(64 * 1024, 'x')}};
  EXPECT_NE(o.file->commit(false, changes), "");
  EXPECT_TRUE(onDisk(f.dir).empty());  // nothing of the failed transaction
  // The same handle and the same changes are used again, so the failed transaction must not have
  // left the connection stuck.
  o.file->limitPages(100000);
  EXPECT_EQ(o.file->commit(false, changes), "");
  EXPECT_EQ(onDisk(f.dir).size(), 2u);
}

TEST(StoreTest, AFileThatIsNotOursIsMovedAsideAndTheGameStartsEmpty) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  // The explicit length of 16 keeps the zero byte that ends the SQLite signature; without it the
  // string would stop one byte short.
  std::vector<Case> cases{
      {"text", [](const std::string& p) { writeFile(p, "this is not a database\n"); }},
      {"truncated header", [](const std::string& p) { writeFile(p, std::string("SQLite format 3\0", 16) + "junk"); }},
      {"foreign tables",
       [](const std::string& p) {
         // This is a healthy SQLite database, so the open has to look at its tables and not just
         // at whether the file is readable.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(x); INSERT INTO scores VALUES (1)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"damaged page",
       [](const std::string& p) {
         {
           // The inner block closes the database before its bytes are overwritten.
           auto o = SqliteStoreFile::open(p);
           o.file->commit(false, {{"Coins", 5}});
         }
         // Opening for both input and output overwrites in place; output alone would empty the
         // file first.
         std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 8);  // inside the key table's page
         io << std::string(200, '\xff');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    Folder f;
    std::string path = f.dir + "/store.sqlite";
    c.make(path);
    // Taken before the store opens, so the moved file can be compared with its original bytes.
    std::string before = readFile(path);
    {
      auto m = f.open();
      ASSERT_TRUE(m);
      EXPECT_TRUE(m->store().values().empty());
      m->store().setInt("FirstRace", 1);
      m->store().flush();
    }
    EXPECT_TRUE(w.loggedContaining("moved it to " + path + ".corrupt-"));
    auto moved = corruptFiles(f.dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(readFile(moved[0]) == before);  // untouched
    // The value is back at the original path, so a new working store took the place of the moved
    // file.
    EXPECT_EQ(std::get<int>(onDisk(f.dir).at("FirstRace")), 1);
  }
}

// A file that could not be read when the store began and can be read from the n-th flush on.
class LateFile : public FakeFile {
 public:
  std::map<std::string, StoredValue> held;
  int readableFrom = 1;
  int reads = 0;
  // Fails until call number `readableFrom`, then hands over `held`. With 2, the first flush gets
  // the error and the second gets the values. The unnamed flag stays as the caller set it.
  bool readLate(std::map<std::string, StoredValue>& values, bool&, std::string& error) override {
    if (++reads < readableFrom) {
      error = "cannot open store.sqlite: disk I/O error";
      return false;
    }
    values = held;
    return true;
  }
};

TEST(StoreTest, ASessionThatCouldNotReadTheFileMergesIntoItsValuesInsteadOfOverwritingThem) {
  TestWorld w;  // for the log capture
  using Session = std::function<void(KeyValueStore&)>;
  struct Case {
    const char* what;
    std::map<std::string, StoredValue> file;
    Session session;
    std::map<std::string, StoredValue> kept;
  };
  // The session starts with no values in memory, so hasKey is false even for keys the file holds,
  // and these defaults get set. The merge must then let the file's values win.
  const Session defaults = [](KeyValueStore& s) {
    if (!s.hasKey("Sound")) s.setDefaultInt("Sound", 1);
    if (!s.hasKey("Control")) s.setDefaultInt("Control", 3);
  };
  std::vector<Case> cases{
      {"first-launch defaults never overwrite", {{"Sound", 0}, {"Control", 1}}, defaults, {{"Sound", 0}, {"Control", 1}}},
      {"defaults fill what the file lacks", {{"Sound", 0}}, defaults, {{"Sound", 0}, {"Control", 3}}},
      {"a change after the default replaces",
       {{"Sound", 0}, {"Control", 1}},
       [&](KeyValueStore& s) {
         defaults(s);
         s.setInt("Control", 2);  // the player picked a scheme
       },
       {{"Sound", 0}, {"Control", 2}}},
      {"choosing what the default already holds is a choice",
       {{"Control", 1}},
       [&](KeyValueStore& s) {
         defaults(s);
         // Memory already holds 3 from the default, yet this call must still count as a change;
         // otherwise the file's 1 would win.
         s.setInt("Control", 3);
       },
       {{"Control", 3}, {"Sound", 1}}},
      {"a player's first write of a key replaces", {{"CarColor", 3}}, [](KeyValueStore& s) { s.setInt("CarColor", 7); },
       {{"CarColor", 7}}},
      {"a level only rises",
       {{"UnlockedLevel", 5}},
       [](KeyValueStore& s) {
         if (!s.hasKey("UnlockedLevel")) s.setDefaultInt("UnlockedLevel", 0);
         // The session goes from 0 to 2 without knowing of the file's 5. The merge keeps the
         // larger of the two.
         s.raiseInt("UnlockedLevel", 2);
       },
       {{"UnlockedLevel", 5}}},
      {"a higher level is kept", {{"UnlockedLevel", 1}}, [](KeyValueStore& s) { s.raiseInt("UnlockedLevel", 3); },
       {{"UnlockedLevel", 3}}},
      {"coins add up",
       {{"Coins", 500}},
       [](KeyValueStore& s) {
         // The additions are merged as a sum: 500 in the file plus 2000 from the session gives
         // 2500. Treating them as plain writes would leave 2000.
         s.addInt("Coins", 1000);
         s.addInt("Coins", 1000);
       },
       {{"Coins", 2500}}},
      {"a default taken back leaves the file's value",
       {{"Name", std::string("Ada")}},
       [](KeyValueStore& s) {
         // The default and its removal cancel out, so the delete must not reach the value in the
         // file.
         s.setDefaultInt("Name", 0);
         s.deleteKey("Name");
       },
       {{"Name", std::string("Ada")}}},
      {"erasing everything still erases", {{"Coins", 500}, {"Name", std::string("Ada")}},
       [](KeyValueStore& s) {
         // Unlike the deletion of a default, this clear also covers values the session never saw,
         // so Coins and Name must not come back in the merge.
         s.deleteAll();
         s.setInt("Sound", 1);
       },
       {{"Sound", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<LateFile>();
    LateFile& file = *owned;
    file.held = c.file;
    file.readableFrom = 2;
    // The last argument says that the empty starting values were not read from the file, which
    // makes the store try a late read when it flushes.
    KeyValueStore s({}, std::move(owned), false);
    c.session(s);
    s.flush();  // the file cannot be read yet: nothing written, everything kept
    EXPECT_EQ(file.commits, 0);
    EXPECT_TRUE(s.pending());
    s.flush();
    std::map<std::string, StoredValue> now(s.values().begin(), s.values().end());
    EXPECT_EQ(now, c.kept);
    // What the file receives makes it hold exactly `kept`.
    std::map<std::string, StoredValue> disk = file.lastClearAll ? std::map<std::string, StoredValue>{} : c.file;
    // Replays the commit on the file's old content. This catches a merge that is right in memory
    // but sends the wrong changes, such as 2000 coins instead of 2500.
    for (const auto& [k, v] : file.last) {
      if (v) disk[k] = *v;
      else disk.erase(k);
    }
    EXPECT_EQ(disk, c.kept);
    EXPECT_FALSE(s.pending());
  }
}

TEST(StoreTest, ALockFileThatIsAFolderStillKeepsASecondCopyOut) {
  Folder f;
  // A directory at this path cannot be opened for writing as a file, so keeping the second copy
  // out must not depend on that.
  fs::create_directory(f.dir + "/store.lock");
  auto first = f.open();
  ASSERT_TRUE(first);
  std::string err;
  EXPECT_EQ(StoreModule::open(f.dir, err), nullptr);
  EXPECT_NE(err.find("another copy of Lapline is already using the data folder"), std::string::npos);
}

TEST(StoreTest, ASecondWriterOnTheSameFolderIsRefused) {
  Folder f;
  auto first = f.open();
  std::string err;
  EXPECT_EQ(StoreModule::open(f.dir, err), nullptr);
  EXPECT_NE(err.find("another copy of Lapline is already using the data folder"), std::string::npos);
  // Dropping the first module must release the folder. The error text is cleared as well, since it
  // still holds the earlier refusal.
  first.reset();
  err.clear();
  EXPECT_NE(StoreModule::open(f.dir, err), nullptr);
}

}  // namespace
}  // namespace lapline

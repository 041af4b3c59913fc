// A player's store under the faults a real disk brings: damaged headers, a journal file that
// is a folder, write protection, a folder that turns writable mid-session, a full disk that is
// freed. For each: what the player is told, and that every saved value and every change of the
// session ends up in the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStoreFile.h"
#include "platform/store/StoreModule.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, StoredValue>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void poke(const std::string& path, long offset, char byte) {
  std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
  io.seekp(offset);
  io.put(byte);
}

std::vector<std::string> movedAside(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("store.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(e.path().string());
  }
  return out;
}

// Runs `body` in a child process as an ordinary user (root would ignore every permission) and
// returns what it wrote to the pipe. The child never returns into the test framework.
std::string inChild(const std::string& dir, const std::function<std::string()>& body) {
  if (geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    for (auto& e : fs::recursive_directory_iterator(dir)) (void)!lchown(e.path().c_str(), kNobody, kNobody);
    (void)!chown(dir.c_str(), kNobody, kNobody);
  }
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string out = body();
    (void)!write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\n[the session died: status " + std::to_string(status) + "]";
  return out;
}

const Values kSaved{{"UnlockedLevel", 5}, {"Control", 1},  {"Music", 0},  {"Sound", 0},
                    {"Name", std::string("Ada")}, {"FirstRace", 1}, {"Coins", 500}};

// One session as the game plays it: the menu's first-launch defaults (written only when the key
// is absent), then the player's own progress: a race won on track 2, an advert's coins, a new
// colour. `lift` clears the fault between two flushes. Returns the log's warnings and errors and
// the level the session saw.
std::string playSession(const std::string& dir, const std::function<void()>& lift) {
  uint64_t from = Log::capture().nextSeq();
  std::string err;
  auto m = StoreModule::open(dir, err);
  if (!m) return "refused: " + err;
  KeyValueStore& s = m->store();
  std::string out = "saw level " + std::to_string(s.getInt("UnlockedLevel")) + "\n";
  if (!s.hasKey("Sound")) {
    s.setDefaultInt("Music", 1);
    s.setDefaultInt("Sound", 1);
  }
  if (!s.hasKey("Control")) s.setDefaultInt("Control", 3);
  if (!s.hasKey("UnlockedLevel")) s.setDefaultInt("UnlockedLevel", 0);
  s.raiseInt("UnlockedLevel", 2);
  s.addInt("Coins", 1000);
  s.setInt("CarColor", 7);
  s.setString("Name", "Ada Lovelace");  // the player renamed: the session's change wins
  s.flush();
  if (lift) lift();
  s.flush();
  m.reset();
  for (const LogLine* l : Log::capture().since(from))
    if (l->level != LogLevel::Info) out += l->text + "\n";
  return out;
}

TEST(StoreFaultsTest, DamagedOrUnwritableStoresKeepEverySavedValueAndTheSessionsProgress) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails with EFBIG instead
  Values keptAll = kSaved;
  keptAll["Coins"] = 1500;
  keptAll["CarColor"] = 7;
  keptAll["Name"] = std::string("Ada Lovelace");
  const Values sessionOnly{{"UnlockedLevel", 2}, {"Control", 3}, {"Music", 1},   {"Sound", 1},
                           {"Coins", 1000},      {"CarColor", 7}, {"Name", std::string("Ada Lovelace")}};
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> damage;  // before the session (as the tester)
    std::function<void(const std::string& dir)> fault;   // in the session, before the store opens
    std::function<void(const std::string& dir)> lift;    // in the session, between two flushes
    int sawLevel;                                        // what the menu showed
    std::vector<std::string> told;                       // in the log and on stderr
    bool moved;                                          // the damaged file kept aside, untouched
    Values kept;                                         // the store at the next start
  };
  auto limitFileSize = [](rlim_t n) {
    rlimit r{n, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &r);
  };
  std::vector<Case> cases{
      {"header asks for read-only access (byte 18)",
       [](const std::string& d) { poke(d + "/store.sqlite", 18, '\x03'); }, nullptr, nullptr, 5,
       {"refuses writes (attempt to write a readonly database", "carried its 7 value(s) over to a new store"}, true,
       keptAll},
      {"schema format byte damaged (byte 47)", [](const std::string& d) { poke(d + "/store.sqlite", 47, '\x09'); },
       nullptr, nullptr, 5, {"could not be used (unsupported file format", "carried its 7 value(s) over"}, true,
       keptAll},
      {"schema format byte and a damaged page", [](const std::string& d) {
         poke(d + "/store.sqlite", 47, '\x09');
         std::fstream io(d + "/store.sqlite", std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 8);  // inside the key table's page: nothing can be trusted
         io << std::string(200, '\xff');
       },
       nullptr, nullptr, 0, {"could not be used (unsupported file format", "started with an empty store"}, true,
       sessionOnly},
      {"a folder where store.sqlite-shm belongs", [](const std::string& d) { fs::create_directory(d + "/store.sqlite-shm"); },
       nullptr, nullptr, 5, {"refuses writes", "carried its 7 value(s) over"}, true, keptAll},
      {"write-protected file", [](const std::string& d) { chmod((d + "/store.sqlite").c_str(), 0444); }, nullptr,
       nullptr, 5, {"the file is write-protected", "carried its 7 value(s) over"}, true, keptAll},
      {"read-only folder made writable mid-session", nullptr,
       [](const std::string& d) { chmod(d.c_str(), 0555); }, [](const std::string& d) { chmod(d.c_str(), 0755); }, 0,
       {"/store.sqlite: attempt to write a readonly database", "make sure the folder", "could not save"}, false, keptAll},
      {"full disk freed mid-session", nullptr, [&](const std::string&) { limitFileSize(1); },
       [&](const std::string&) { limitFileSize(RLIM_INFINITY); }, 0,
       {"/store.sqlite: disk I/O error", "has free space", "could not save"}, false, keptAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tmpl = (fs::temp_directory_path() / "lapline-faults-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    {
      std::string err;
      auto m = StoreModule::open(dir, err);
      ASSERT_TRUE(m) << err;
      for (const auto& [k, v] : kSaved) {
        if (const int* i = std::get_if<int>(&v)) m->store().setInt(k, *i);
        else m->store().setString(k, std::get<std::string>(v));
      }
    }
    if (c.damage) c.damage(dir);
    const std::string damaged = readFile(dir + "/store.sqlite");
    std::string said = inChild(dir, [&] {
      if (c.fault) c.fault(dir);
      return playSession(dir, c.lift ? std::function<void()>([&] { c.lift(dir); }) : nullptr);
    });
    EXPECT_NE(said.find("saw level " + std::to_string(c.sawLevel) + "\n"), std::string::npos) << said;
    for (const std::string& t : c.told) EXPECT_NE(said.find(t), std::string::npos) << "not told \"" << t << "\":\n" << said;
    EXPECT_EQ(said.find("died"), std::string::npos) << said;
    auto moved = movedAside(dir);
    ASSERT_EQ(moved.size(), c.moved ? 1u : 0u) << said;
    if (c.moved) {
      EXPECT_TRUE(readFile(moved[0]) == damaged) << "the damaged file was changed";
    }
    auto o = SqliteStoreFile::open(dir + "/store.sqlite");
    ASSERT_TRUE(o.file) << o.error;
    EXPECT_EQ(o.values, c.kept) << said;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
}  // namespace lapline

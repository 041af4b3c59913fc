// The store against a process that dies: kill -9 at random moments while it writes and
// flushes, and SIGINT / SIGTERM while the game runs with writes pending.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/App.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SqliteStoreFile.h"
#include "platform/store/Store.h"
#include "platform/store/StoreModule.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;

// A fresh temporary directory per use, removed when the object goes out of scope. The forked
// children end by _exit or by a signal, so only the parent's copy runs the destructor.
struct Folder {
  std::string dir;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "lapline-crash-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

constexpr int kKeys = 12;

// The child: from `first` on, each round writes the counter and one of twelve keys, flushes,
// then reports the round as durable on `fd`. Never returns.
[[noreturn]] void writeForever(const std::string& dir, int first, int fd) {
  std::string err;
  auto m = StoreModule::open(dir, err);
  if (!m) _exit(3);
  KeyValueStore& s = m->store();
  for (int i = first;; ++i) {
    s.setInt("counter", i);
    s.setInt(std::string("k") + std::to_string(i % kKeys), i);
    s.setString("name" + std::to_string(i % kKeys), std::string(static_cast<size_t>(i % 200), 'n'));
    // The flush has to come before the report: a round sent down the pipe is one the parent
    // insists on finding in the file.
    s.flush();
    if (write(fd, &i, sizeof i) != sizeof i) _exit(4);
    s.setInt("unflushed", i);  // may be lost
  }
}

TEST(StoreCrashTest, EveryFlushedValueSurvivesKillNine) {
  Folder f;
  // The fixed seed repeats the same delays each run; how far the writer gets within a delay still
  // varies.
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int durable = 0;  // rounds the store must hold
  int kills = 0;
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writeForever(f.dir, durable + 1, fds[1]);
    }
    // Without closing the parent's write end, the read loop below would never see end of file and
    // would block once the pipe is empty.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << status;
    ++kills;
    // Starts from the last known round, since the kill may come before the child reports anything.
    int confirmed = durable, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) confirmed = std::max(confirmed, v);
    close(fds[0]);

    auto o = SqliteStoreFile::open(f.dir + "/store.sqlite");
    ASSERT_TRUE(o.file) << "round " << round << ": " << o.error;
    ASSERT_EQ(o.movedAside, "") << o.movedReason;
    int counter = o.values.count("counter") ? std::get<int>(o.values.at("counter")) : 0;
    // The counter may be ahead of the confirmed round: the child can die after a flush but before
    // its report.
    ASSERT_GE(counter, confirmed) << "round " << round << ": a flushed write was lost";
    // The file holds exactly the state after round `counter`: flushes are all or nothing.
    for (int j = 0; j < kKeys && counter > 0; ++j) {
      // The latest round up to counter that wrote key j, that is, the largest one with round %
      // kKeys == j. With counter 30 and j 7, 23 % 12 = 11 and 30 - 11 = 19, which is 7 modulo 12.
      // With counter 3 and j 5 the result is -7: no round has written that key yet. Adding kKeys
      // before the second % keeps the step back non-negative when j exceeds counter.
      int last = counter - ((counter - j) % kKeys + kKeys) % kKeys;
      std::string k = std::string("k") + std::to_string(j);
      if (last < 1) {
        EXPECT_EQ(o.values.count(k), 0u) << k;
        continue;
      }
      ASSERT_EQ(o.values.count(k), 1u) << k << " after round " << counter;
      EXPECT_EQ(std::get<int>(o.values.at(k)), last) << k;
      EXPECT_EQ(std::get<std::string>(o.values.at("name" + std::to_string(j))).size(), static_cast<size_t>(last % 200));
    }
    // The next child goes on from what the file holds, so the rounds have no gap and the formula
    // above stays valid across kills.
    durable = counter;
  }
  EXPECT_EQ(kills, 40);
  EXPECT_GT(durable, 40) << "the writer hardly ran; the kills tested little";
}

// Reports on this descriptor once it has written its key (set by the parent before fork).
int gReadyFd = -1;

// Runs inside the forked game. It calls no flush itself, and its byte tells the parent that both
// values are set and the signal may be sent.
class WriteOnFirstFrame : public Behaviour {
 public:
  void onFirstFrame() override {
    Store::setString("Name", "written before the signal");
    Store::setInt("Coins", 1000);
    char c = 1;
    if (write(gReadyFd, &c, 1) != 1) _exit(5);
  }
};

// Registering the type lets the scene text below name it as a component.
LAPLINE_REGISTER_TYPE(WriteOnFirstFrame) {}

TEST(StoreCrashTest, InterruptAndTerminateFlushPendingWrites) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    Folder f;
    std::string scene = f.dir + "/writer.scene.json";
    std::ofstream(scene) << R"({"objects": [{"name": "W", "components": [{"type": "WriteOnFirstFrame"}]}]})";
    std::string data = f.dir + "/data";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      gReadyFd = fds[1];
      std::vector<std::string> args{"lapline", "--headless", "--data-dir", data, "--scene", scene};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      // _exit keeps the child from returning into the test, where Folder's destructor would delete
      // the data the parent is about to read.
      _exit(runApp(static_cast<int>(argv.size()), argv.data()));
    }
    close(fds[1]);
    char c = 0;
    // If the child dies early, its write end closes and read returns 0 instead of hanging.
    ASSERT_EQ(read(fds[0], &c, 1), 1) << "the game never ran its first frame";
    close(fds[0]);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the game died of the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto o = SqliteStoreFile::open(data + "/store.sqlite");
    ASSERT_TRUE(o.file) << o.error;
    ASSERT_EQ(o.values.count("Coins"), 1u);
    EXPECT_EQ(std::get<int>(o.values.at("Coins")), 1000);
    EXPECT_EQ(std::get<std::string>(o.values.at("Name")), "written before the signal");
  }
}

TEST(StoreCrashTest, ASecondCopyOnTheSameDataFolderExitsWithAMessage) {
  Folder f;
  std::string err;
  // Stays in scope to the end of the test, so the folder is still held while runApp tries to open
  // it.
  auto first = StoreModule::open(f.dir, err);
  ASSERT_TRUE(first);
  std::vector<std::string> args{"lapline", "--headless", "--data-dir", f.dir, "--frames", "1"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  int code = runApp(static_cast<int>(argv.size()), argv.data());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(said.find("another copy of Lapline is already using the data folder"), std::string::npos) << said;
}

}  // namespace
}  // namespace lapline

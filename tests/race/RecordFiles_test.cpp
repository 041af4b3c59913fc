// A record, its best replay and the track's ghost agree after a kill at any write of the race's
// end, and after any one write failing as on a full disk: the files are written before the
// record that names them, a failed file takes its stale copy with it, and the next race on the
// track drops a file faster than its record. Each case runs the game as a child process with a
// write fault injected (LAPLINE_WRITE_FAULT).
#include "race/RecordFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>

#include "app/RaceCommandRun.h"
#include "platform/store/SqliteStoreFile.h"
#include "race/GhostLap.h"
#include "race/ReplayFile.h"
#include "support/HostileFiles.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;

const char* const kRace = "race --headless --track 1 --laps 1 --mode season --autopilot";

struct Saved {
  std::map<std::string, int> records;          // the store's Best* keys
  std::optional<int> ghostMs, bestMs;          // the files' times, when they read
  bool ghostFile = false, bestFile = false;    // the files are there at all
};

Saved readSaved(const std::string& data) {
  Saved s;
  auto o = SqliteStoreFile::open(data + "/store.sqlite");
  for (const auto& [key, value] : o.values)
    if (key.starts_with("Best") && std::holds_alternative<int>(value)) s.records[key] = std::get<int>(value);
  const std::string ghost = data + "/replays/ghost-T1.lapghost", best = data + "/replays/best-T1.season.L1.lapreplay";
  s.ghostFile = fs::exists(ghost);
  s.bestFile = fs::exists(best);
  GhostLap lap;
  if (s.ghostFile && lap.load(ghost).empty()) s.ghostMs = lap.steps() * 20;
  ReplayStream replay;
  if (s.bestFile && replay.open(best).empty()) {
    const auto& laps = replay.result.playerLaps;
    s.bestMs = std::accumulate(laps.begin(), laps.end(), 0) * 20;
  }
  return s;
}

std::optional<int> record(const Saved& s, const std::string& key) {
  auto it = s.records.find(key);
  return it == s.records.end() ? std::nullopt : std::optional<int>(it->second);
}

// Every record stands beside its own file, the file as fast as the record.
void expectRecordsHaveTheirFiles(const Saved& s, const std::string& when) {
  if (auto lap = record(s, "BestLapMs.T1")) {
    EXPECT_EQ(s.ghostMs, lap) << when << ": the track's best lap without its ghost";
  }
  if (auto race = record(s, "BestRaceMs.T1.season.L1")) {
    EXPECT_EQ(s.bestMs, race) << when << ": the best race without its replay";
  }
}

// No file drives a time its record does not hold.
void expectNoFileWithoutItsRecord(const Saved& s, const std::string& when) {
  if (s.ghostFile) {
    EXPECT_EQ(s.ghostMs, record(s, "BestLapMs.T1")) << when << ": a ghost beside another record";
  }
  if (s.bestFile) {
    EXPECT_EQ(s.bestMs, record(s, "BestRaceMs.T1.season.L1")) << when << ": a best replay beside another record";
  }
}

struct Fault {
  explicit Fault(const std::string& f) { setenv("LAPLINE_WRITE_FAULT", f.c_str(), 1); }
  ~Fault() { unsetenv("LAPLINE_WRITE_FAULT"); }
};

TEST(RecordFilesTest, AKillAtEachWriteOfTheRaceLeavesRecordsBesideTheirFiles) {
  int kills = 0;
  for (int n = 1; n <= 30; ++n) {
    test::TempFolder data("kill");
    test::CommandResult r;
    {
      Fault f("kill:" + std::to_string(n));
      r = test::runLapline(std::string(kRace) + " --data-dir " + data.path.string());
    }
    const std::string when = "killed before write " + std::to_string(n);
    if (r.code == 0) {  // the race wrote fewer than n times: every kill point was tried
      const Saved s = readSaved(data.path.string());
      EXPECT_EQ(s.records.size(), 3u) << "a race without a fault sets all three records";
      expectRecordsHaveTheirFiles(s, "no kill");
      expectNoFileWithoutItsRecord(s, "no kill");
      break;
    }
    ASSERT_TRUE(r.code == -1 || r.code == 128 + SIGKILL) << when << ": the race stopped by itself\n" << r.output;
    ++kills;
    expectRecordsHaveTheirFiles(readSaved(data.path.string()), when);
    // The next race on the track drops what its records do not hold; the records stay.
    const Saved before = readSaved(data.path.string());
    r = test::runLapline(std::string(kRace) + " --frames 3 --data-dir " + data.path.string());
    const Saved after = readSaved(data.path.string());
    expectNoFileWithoutItsRecord(after, when + ", then a race started");
    EXPECT_EQ(after.records, before.records) << when;
  }
  EXPECT_GE(kills, 5) << "the ghost, the race's keys, the replay, its best copy and the records";
}

TEST(RecordFilesTest, AFailedWriteLeavesNoFileBesideARecordItDoesNotHold) {
  for (int n = 1; n <= 30; ++n) {
    test::TempFolder data("fail");
    test::CommandResult r;
    {
      Fault f("fail:" + std::to_string(n));
      r = test::runLapline(std::string(kRace) + " --data-dir " + data.path.string());
    }
    ASSERT_EQ(r.code, 0) << "write " << n << " failed\n" << r.output;
    const Saved s = readSaved(data.path.string());
    // The race's records are kept whatever file could not be written (a failed store commit
    // is retried at the next flush).
    EXPECT_EQ(s.records.size(), 3u) << "write " << n << " failed";
    expectNoFileWithoutItsRecord(s, "write " + std::to_string(n) + " failed");
    if (r.output.find("injected write fault") == std::string::npos) break;  // past the last write
  }
}

}  // namespace
}  // namespace lapline

/*
 * Deletes one track's saved ghost and best replays when their times beat the stored records. The
 * ghost is looked up by its one file name, while replays are found by scanning the folder that
 * holds the last replay. Both go through the same time comparison, and a file that fails to load
 * is left where it is.
 */
#include "race/RecordFiles.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "race/GhostLap.h"
#include "race/RaceRecords.h"
#include "race/RaceStandings.h"
#include "race/ReplayFile.h"
#include "race/ReplayModule.h"

namespace lapline {
namespace {

// A file's time in whole milliseconds from its physics steps (20 ms each), in 64 bits: a
// damaged file may claim any count.
int64_t msOf(int64_t steps) { return steps * RaceStandings::ms(1); }

// True when a file's time beats the record under `key`, or there is none.
bool fasterThanRecord(int64_t steps, const std::string& key) {
  const std::optional<float> record = RaceRecords::best(key);
  // Compared in whole milliseconds and strictly: against a record of 60000 ms, 2999 steps (59980
  // ms) count as faster and 3000 do not. Zero or negative steps never do.
  return steps > 0 && (!record || msOf(steps) < RaceRecords::toMs(*record));
}

bool drop(const std::string& file, const std::string& what, int64_t steps, const std::string& key) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  // Capped before the cast to int below, which a damaged count could overflow.
  const int64_t ms = std::min<int64_t>(msOf(steps), INT32_MAX);
  Log::warning("Records: " + what + " " + file + " (" + RaceRecords::timeText(int(ms)) + ") is faster than the stored record " +
               key + ", so a race ended before its record was kept; removed");
  return true;
}

}  // namespace

int RecordFiles::dropFasterThanRecords(int track) {
  int dropped = 0;
  std::error_code ec;
  const std::string ghostFile = GhostLap::fileFor(track);
  GhostLap ghost;
  if (std::filesystem::exists(ghostFile, ec) && ghost.load(ghostFile).empty() &&
      fasterThanRecord(ghost.steps(), RaceRecords::trackLapKey(track)))
    dropped += drop(ghostFile, "the ghost lap", ghost.steps(), RaceRecords::trackLapKey(track));
  // The closing dot keeps track 1 from matching the files of track 12.
  const std::string prefix = "best-T" + std::to_string(track) + ".";
  const auto folder = std::filesystem::path(ReplayModule::lastFile()).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".lapreplay")) continue;
    ReplayStream replay;
    // Opening reads the whole file and checks its sums, then closes it, so the file is not held
    // open when it is removed.
    if (!replay.open(entry.path().string()).empty()) continue;
    const ReplayFile::Setup& s = replay.setup;
    if (entry.path().string() != ReplayModule::bestFile(s.track, s.mode, s.laps)) continue;  // not where it belongs
    const auto& laps = replay.result.playerLaps;
    // The int64_t start value makes the sum 64-bit, so large 32-bit lap counts cannot overflow it.
    const int64_t steps = std::accumulate(laps.begin(), laps.end(), int64_t(0));
    const bool completed = replay.result.ended && laps.size() == size_t(s.laps);  // only such races hold a record
    if (completed && fasterThanRecord(steps, RaceRecords::raceKey(s.track, s.mode, s.laps)))
      dropped += drop(entry.path().string(), "the best replay", steps, RaceRecords::raceKey(s.track, s.mode, s.laps));
  }
  return dropped;
}

}  // namespace lapline

#pragma once
#include <optional>
#include <string>

namespace lapline {

// The player's records: the best race time and the best lap for each track, race mode and lap
// count, and the best lap of each track in any mode. Kept in the store as whole milliseconds
// (the store holds no fractions), under keys of their own that no other part of the game
// writes:
//
//   "BestRaceMs.T<track>.<mode>.L<laps>"  best time of a whole race (all laps, penalty apart)
//   "BestLapMs.T<track>.<mode>.L<laps>"   best single lap in such races
//   "BestLapMs.T<track>"                  best single lap on the track, any mode or lap count
//
// <track> is the track's build index (1–7), <mode> one of "season", "pvp", "knockout", <laps>
// the race's lap total; e.g. "BestRaceMs.T3.season.L3". An absent key is no record yet. A
// stored value of 0 or less is not a time and reads as no record.
class RaceRecords {
 public:
  // The mode of the race now set up: "season", "pvp" or "knockout" (season when no flag is
  // set, as in a first race).
  static std::string currentMode();

  static std::string raceKey(int track, const std::string& mode, int laps);
  static std::string lapKey(int track, const std::string& mode, int laps);
  static std::string trackLapKey(int track);

  // Seconds, or nothing when there is no record.
  static std::optional<float> best(const std::string& key);

  struct Beaten {
    bool race = false;      // the race time is a new record for the track, mode and laps
    bool lap = false;       // the best lap is a new record for the track, mode and laps
    bool trackLap = false;  // the best lap is the track's best in any mode
  };
  // Writes the times that beat the stored ones (no flush: the caller flushes). `raceTime` only
  // when the race was completed; `bestLap` when a lap was. Records only ever fall.
  static Beaten submit(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                       std::optional<float> bestLap);

  // As submit, but the times are held, not written: best() reads them at once (the end panels
  // show them), and writeHeld() writes them and flushes, once the files that hold them (the
  // track's ghost, the best race's replay) are written. A record then never stands in the
  // store without its files, whatever kill or failed write comes between.
  static Beaten hold(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                     std::optional<float> bestLap);
  static void writeHeld();

  // "MM:SS.hh" of whole milliseconds (hundredths cut); minutes are not capped.
  static std::string timeText(int ms);

  // Whole milliseconds of a time in seconds, to the nearest (race times are whole physics
  // steps of 20 ms, so nothing is lost).
  static int toMs(float seconds);
};

}  // namespace lapline

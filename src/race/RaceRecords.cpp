/*
 * Judges race and lap times against the player's records and saves the ones that fall. submit and
 * hold share one judgement: submit puts the winning times straight into the store, while hold
 * leaves them in a map in memory until writeHeld moves them over. Reads take the better of the two
 * places, so a held time already counts as the record.
 */
#include "race/RaceRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/store/Store.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

// Records that fell and wait for their files before they are written, by key (ms).
std::map<std::string, int>& held() {
  static std::map<std::string, int> times;
  return times;
}

// The record under `key` in ms, held or stored; 0 for none.
int recordMs(const std::string& key) {
  int ms = Store::hasKey(key) ? std::max(0, Store::getInt(key)) : 0;
  // With 62000 stored and 61500 held the record reads 61500; a held time also stands alone when
  // nothing valid is stored.
  if (auto it = held().find(key); it != held().end() && (ms == 0 || it->second < ms)) ms = it->second;
  return ms;
}

// Whether `ms` beats the record under `key`.
bool beats(const std::string& key, int ms) {
  if (ms <= 0) return false;
  const int record = recordMs(key);
  // An equal time does not beat the record, so the earlier one stands.
  return record <= 0 || ms < record;
}

// Which records these times beat, with the time each would take.
RaceRecords::Beaten judge(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                          std::optional<float> bestLap, std::map<std::string, int>& times) {
  RaceRecords::Beaten b;
  if (track < 1 || laps < 1) return b;
  if (raceTime && (b.race = beats(RaceRecords::raceKey(track, mode, laps), RaceRecords::toMs(*raceTime))))
    times[RaceRecords::raceKey(track, mode, laps)] = RaceRecords::toMs(*raceTime);
  if (bestLap) {
    const int ms = RaceRecords::toMs(*bestLap);
    if ((b.lap = beats(RaceRecords::lapKey(track, mode, laps), ms))) times[RaceRecords::lapKey(track, mode, laps)] = ms;
    // The two lap records are judged separately: a 41000 ms lap against a mode record of 42000 and
    // a track record of 40500 sets lap but not trackLap.
    if ((b.trackLap = beats(RaceRecords::trackLapKey(track), ms))) times[RaceRecords::trackLapKey(track)] = ms;
  }
  return b;
}

}  // namespace

std::string RaceRecords::currentMode() {
  // The pvp flag is tested first and wins if both flags are set.
  if (StaticVars::pvpGame) return "pvp";
  if (StaticVars::knockOut) return "knockout";
  return "season";
}

std::string RaceRecords::raceKey(int track, const std::string& mode, int laps) {
  return "BestRaceMs.T" + std::to_string(track) + "." + mode + ".L" + std::to_string(laps);
}

std::string RaceRecords::lapKey(int track, const std::string& mode, int laps) {
  return "BestLapMs.T" + std::to_string(track) + "." + mode + ".L" + std::to_string(laps);
}

std::string RaceRecords::trackLapKey(int track) { return "BestLapMs.T" + std::to_string(track); }

std::optional<float> RaceRecords::best(const std::string& key) {
  const int ms = recordMs(key);
  if (ms <= 0) return std::nullopt;
  return static_cast<float>(ms) / 1000.0f;
}

std::string RaceRecords::timeText(int ms) {
  if (ms < 0) ms = 0;
  char text[32];
  // 83456 ms gives "01:23.45": the last digit is cut, not rounded.
  std::snprintf(text, sizeof text, "%02d:%02d.%02d", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
  return text;
}

int RaceRecords::toMs(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // Rounding matters because a float may lie just under its decimal value: a shade below 61.34 s
  // would truncate to 61339 instead of 61340.
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

RaceRecords::Beaten RaceRecords::submit(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                                        std::optional<float> bestLap) {
  std::map<std::string, int> times;
  const Beaten b = judge(track, mode, laps, raceTime, bestLap, times);
  for (const auto& [key, ms] : times) Store::setInt(key, ms);
  return b;
}

RaceRecords::Beaten RaceRecords::hold(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                                      std::optional<float> bestLap) {
  return judge(track, mode, laps, raceTime, bestLap, held());
}

void RaceRecords::writeHeld() {
  if (held().empty()) return;
  // The raw store value is compared here because beats() also looks at the held times: each would
  // meet itself as the record and never be written.
  for (const auto& [key, ms] : held())
    if (const int stored = Store::hasKey(key) ? Store::getInt(key) : 0; stored <= 0 || ms < stored) Store::setInt(key, ms);
  held().clear();
  Store::flush();
}

}  // namespace lapline

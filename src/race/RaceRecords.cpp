#include "race/RaceRecords.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/store/Store.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

// Whether `ms` beats what is stored under `key`.
bool beats(const std::string& key, int ms) {
  if (ms <= 0) return false;
  const int stored = Store::hasKey(key) ? Store::getInt(key) : 0;
  return stored <= 0 || ms < stored;
}

}  // namespace

std::string RaceRecords::currentMode() {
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
  if (!Store::hasKey(key)) return std::nullopt;
  const int ms = Store::getInt(key);
  if (ms <= 0) return std::nullopt;
  return static_cast<float>(ms) / 1000.0f;
}

std::string RaceRecords::timeText(int ms) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d.%02d", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
  return text;
}

int RaceRecords::toMs(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

RaceRecords::Beaten RaceRecords::judge(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                                       std::optional<float> bestLap) {
  Beaten b;
  if (track < 1 || laps < 1) return b;
  if (raceTime) b.race = beats(raceKey(track, mode, laps), toMs(*raceTime));
  if (bestLap) {
    b.lap = beats(lapKey(track, mode, laps), toMs(*bestLap));
    b.trackLap = beats(trackLapKey(track), toMs(*bestLap));
  }
  return b;
}

RaceRecords::Beaten RaceRecords::submit(int track, const std::string& mode, int laps, std::optional<float> raceTime,
                                        std::optional<float> bestLap) {
  const Beaten b = judge(track, mode, laps, raceTime, bestLap);
  if (b.race) Store::setInt(raceKey(track, mode, laps), toMs(*raceTime));
  if (b.lap) Store::setInt(lapKey(track, mode, laps), toMs(*bestLap));
  if (b.trackLap) Store::setInt(trackLapKey(track), toMs(*bestLap));
  return b;
}

}  // namespace lapline

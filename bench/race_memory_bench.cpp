// Peak memory of whole headless races, a one-minute one and a one-hour one: what the race keeps
// per frame and per step (replay, ghost poses, the scripts' log capture) must not pile up with
// the race's length. Each race runs as its own process, so its peak (VmHWM, as ru_maxrss) is
// its own, in a data folder of its own.
//   BM_ScriptedRacePeakMemory: a scenario script drives the race (the scenario runner with its
//     log capture, checking the log over the whole race at the end).
//   BM_RaceCommandPeakMemory: `lapline race`.
// Track 1 under the autopilot: a lap is about 47 race seconds, so 1 lap is the one-minute race
// (with the countdown) and 77 laps the hour.
// Counters: peak_kb; race_minutes, the game time the race took (from its replay);
// over_short_kb, the peak above the one-lap race of the same kind.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "race/ReplayFile.h"

namespace {

namespace fs = std::filesystem;

struct Race {
  long peakKb = -1;      // -1: the race did not run to its end
  double minutes = 0;    // game time of the recorded race
};

std::string scenarioFor(int laps) {
  return "# " + std::to_string(laps) + " laps of track 1, the autopilot driving.\n"
         "set int FirstRace 1\n"
         "setvalue StaticVars.seasonGame true\n"
         "setvalue CheckpointsLaps.totalLaps " + std::to_string(laps) + "\n"
         "scene 1\n"
         "click /Canvas/RaceStartOffer/NoThanks\n"
         "autopilot on\n"
         "until timescale 0 within 7200\n"
         "expect value CheckpointsLaps.completedLaps " + std::to_string(laps) + "\n"
         "expect logcount \"New Lap ...................\" " + std::to_string(laps - 1) + "\n"
         "expect noerror\n";
}

// The game time of the race recorded in `dir`, in minutes; 0 when there is none.
double recordedMinutes(const fs::path& dir) {
  lapline::ReplayFile replay;
  if (!replay.load((dir / "replays" / "last.lapreplay").string()).empty()) return 0;
  lapline::ReplayFile::FrameReader frames;
  double us = 0;
  for (lapline::ReplayFile::Frame f; frames.next(replay, f);) us += static_cast<double>(f.gameUs);
  return us / 60e6;
}

Race run(bool scripted, int laps) {
  const fs::path dir = fs::temp_directory_path() / ("lapline-race-memory-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string data = (dir / "data").string(), script = (dir / "race.scn").string();
  std::ofstream(script) << scenarioFor(laps);
  const std::string lapText = std::to_string(laps);
  std::vector<std::string> args = {LAPLINE_EXE, "--headless", "--data-dir", data};
  if (scripted) args.insert(args.end(), {"--scenario", script});
  else args.insert(args.end(), {"race", "--track", "1", "--laps", lapText, "--mode", "season", "--car", "1", "--autopilot"});
  Race race;
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(LAPLINE_EXE, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (pid > 0 && wait4(pid, &status, 0, &use) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    race.peakKb = use.ru_maxrss;
    race.minutes = recordedMinutes(data);
  }
  fs::remove_all(dir);
  return race;
}

// The one-lap race's peak of each kind, from its own benchmark when that ran first.
long& shortPeak(bool scripted) {
  static std::map<bool, long> kb;
  return kb[scripted];
}

void racePeak(benchmark::State& state, bool scripted) {
  const int laps = static_cast<int>(state.range(0));
  Race race;
  for (auto _ : state) race = run(scripted, laps);
  if (race.peakKb < 0) return state.SkipWithError("the race did not run to its end");
  state.counters["peak_kb"] = static_cast<double>(race.peakKb);
  state.counters["race_minutes"] = race.minutes;
  if (laps == 1) shortPeak(scripted) = race.peakKb;
  if (laps > 1) {
    if (shortPeak(scripted) <= 0) shortPeak(scripted) = run(scripted, 1).peakKb;
    state.counters["over_short_kb"] = static_cast<double>(race.peakKb - shortPeak(scripted));
  }
}

void BM_ScriptedRacePeakMemory(benchmark::State& state) { racePeak(state, true); }
void BM_RaceCommandPeakMemory(benchmark::State& state) { racePeak(state, false); }
BENCHMARK(BM_ScriptedRacePeakMemory)->Arg(1)->Arg(77)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RaceCommandPeakMemory)->Arg(1)->Arg(77)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

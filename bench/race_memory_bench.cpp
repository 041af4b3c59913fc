// Peak memory of whole scripted headless races, short and long: what the race keeps per frame
// and per step (replay, ghost poses, logs) must not pile up with the race's length. Each race
// runs as its own `lapline race` process so its peak (VmHWM, as ru_maxrss) is its own.
// Counters: peak_kb of the race; growth_kb_per_race_minute against the one-lap race.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A lap of track 1 under the autopilot is about 47 race seconds. The race command stops any
// race at 30 minutes of game time, so the longest race is 35 laps (about 27 minutes); the hour
// is that growth carried on: hour_peak_kb = one-lap peak + 59 minutes of it.
constexpr double kLapSeconds = 47;

long peakKb(int laps) {
  const std::string lapText = std::to_string(laps);
  const pid_t pid = fork();
  if (pid == 0) {
    const char* args[] = {LAPLINE_EXE, "race", "--track", "1", "--laps", lapText.c_str(), "--mode", "season",
                          "--car", "1", "--autopilot", "--headless", nullptr};
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(LAPLINE_EXE, const_cast<char* const*>(args));
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return use.ru_maxrss;
}

long oneLapPeak() {
  static const long kb = peakKb(1);
  return kb;
}

void BM_RacePeakMemory(benchmark::State& state) {
  const int laps = static_cast<int>(state.range(0));
  long kb = 0;
  for (auto _ : state) kb = peakKb(laps);
  if (kb < 0) return state.SkipWithError("the race did not run");
  state.counters["peak_kb"] = static_cast<double>(kb);
  if (laps > 1) {
    const double perMinute = static_cast<double>(kb - oneLapPeak()) / ((laps - 1) * kLapSeconds / 60.0);
    state.counters["growth_kb_per_race_minute"] = perMinute;
    state.counters["hour_peak_kb"] = static_cast<double>(oneLapPeak()) + 59 * perMinute;
  }
}
BENCHMARK(BM_RacePeakMemory)->Arg(1)->Arg(10)->Arg(35)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

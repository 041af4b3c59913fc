// The store's costs the game pays every frame or at a race's end: a flush with nothing
// pending (the menu's unlock gate flushes every frame), a flush of the dozen keys the game
// has (one durable SQLite transaction, fsync included), and 1,000 reads of stored keys.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/store/Store.h"
#include "platform/store/StoreModule.h"

namespace lapline {
namespace {

const char* const kKeys[12] = {"FirstRace", "HasWonLevelZero", "UnlockedLevel", "Control", "Sound", "Music",
                               "Name", "CarColor", "CurrentVehicle", "AddsRemoved", "Coins", "SelectedPlayerCar"};

// A store opened on a fresh data folder for the length of one benchmark.
struct OpenStore {
  std::string dir;
  std::shared_ptr<StoreModule> module;
  OpenStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lapline-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    std::string err;
    module = StoreModule::open(dir, err);
    for (const char* k : kKeys) {
      if (std::string(k) == "Name")
        Store::setString(k, "Driver");
      else
        Store::setInt(k, 1);
    }
    Store::flush();
  }
  ~OpenStore() {
    module.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_FlushNothingPending(benchmark::State& state) {
  OpenStore s;
  for (auto _ : state) Store::flush();
}
BENCHMARK(BM_FlushNothingPending);

void BM_FlushTwelveWrittenKeys(benchmark::State& state) {
  OpenStore s;
  int v = 0;
  for (auto _ : state) {
    ++v;
    for (const char* k : kKeys) {
      if (std::string(k) == "Name")
        Store::setString(k, "Driver " + std::to_string(v));
      else
        Store::setInt(k, v);
    }
    Store::flush();
  }
}
BENCHMARK(BM_FlushTwelveWrittenKeys)->Unit(benchmark::kMicrosecond);

void BM_ThousandReads(benchmark::State& state) {
  OpenStore s;
  int sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) sum += Store::getInt(kKeys[i % 12 == 6 ? 0 : i % 12]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ThousandReads)->Unit(benchmark::kMicrosecond);

// The menu's unlock gate flushes every frame; while the store's file cannot be written (here a
// folder stands where the database belongs) each of those flushes tries the file again.
void BM_FlushWhileTheFileCannotBeOpened(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lapline-bench-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  std::filesystem::create_directory(dir + "/store.sqlite");
  {
    std::string err;
    auto module = StoreModule::open(dir, err);
    Store::setInt("UnlockedLevel", 3);
    for (auto _ : state) Store::flush();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FlushWhileTheFileCannotBeOpened)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lapline

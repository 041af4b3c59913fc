#include "app/App.h"

#include <iostream>

#include "app/AppPrepare.h"
#include "app/AppWays.h"
#include "app/CommandLine.h"
#include "app/IconCommand.h"
#include "app/RaceCommand.h"
#include "app/ReplayCommand.h"
#include "platform/core/Log.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

constexpr size_t kPlayerCaptureLines = 10'000;
// Scripts check the log since their mark: the newest lines, plus counts of the older ones for
// every text the script checks (the capture's watches), so an hour's race costs no more memory
// than a minute's. The ring itself is for `print log` and the last line a failed check shows:
// at two lines a frame it holds about the last minute and a half of racing.
constexpr size_t kScriptCaptureLines = 10'000;

const AppWay kWays[] = {
    {"icon", [](const AppOptions& o) { return !o.icon.empty(); }, IconCommand::check, false, IconCommand::run},
    {"race", [](const AppOptions& o) { return o.race.requested; }, checkRace, false, runRace},
    {"replay", [](const AppOptions& o) { return !o.replay.empty(); }, checkReplay, false, runReplay},
    {"scenario", [](const AppOptions& o) { return !o.scenario.empty(); }, nullptr, true, runScenario},
    {"headless", [](const AppOptions& o) { return o.headless; }, nullptr, false, runHeadless},
    {"window", [](const AppOptions&) { return true; }, checkWindow, false, runWindow},
};

const AppWay& chooseWay(const AppOptions& o) {
  size_t n = 0;
  const AppWay* ways = appWays(n);
  for (size_t i = 0; i + 1 < n; ++i)
    if (ways[i].chosen(o)) return ways[i];
  return ways[n - 1];
}

// One engine for the run: made, started, run the chosen way, shut down.
int runEngine(const AppWay& way, const PreparedApp& prepared, const AppOptions& o) {
  Engine engine(prepared.engineConfig());
  if (std::string err = startEngine(engine, o); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  installStopSignals();
  Log::capture().setCapacity(way.keepsWholeLog ? kScriptCaptureLines : kPlayerCaptureLines);
  int code = way.run(engine, o);
  engine.shutdown();
  return code;
}

}  // namespace

const AppWay* appWays(size_t& count) {
  count = std::size(kWays);
  return kWays;
}

int runApp(int argc, char** argv) {
  AppOptions o;
  if (auto stop = parseCommandLine(argc, argv, o)) return *stop;
  // A registration refused at start-up would leave a scene field or operation silently missing.
  for (const std::string& p : TypeRegistry::get().problems()) std::cerr << "lapline: " << p << "\n";
  if (!TypeRegistry::get().problems().empty()) return 1;
  const AppWay& way = chooseWay(o);
  if (way.check) {
    if (std::string err = way.check(o); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 2;
    }
  }
  PreparedApp prepared;
  if (auto stop = prepared.prepare(o)) return *stop;
  if (std::optional<QualityPreset> q = RenderQuality::parse(o.quality)) RenderQuality::apply(*q);
  return runEngine(way, prepared, o);
}

}  // namespace lapline

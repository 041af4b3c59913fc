// The scenario way: a script drives the game headless and checks what it sees.
#include <iostream>
#include <sstream>

#include "platform/system/FileBytes.h"
#include "app/AppWays.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/window/WindowLoop.h"

namespace lapline {
namespace {

std::string readAll(std::istream& in) {
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int runScenario(Engine& engine, const AppOptions& o) {
  std::string text;
  if (o.scenario == "-") {
    text = readAll(std::cin);
  } else {
    std::string why;
    std::optional<std::string> bytes = FileBytes::read(o.scenario, FileBytes::kScriptBytes, &why);
    if (!bytes) {
      std::cerr << "lapline: cannot read the scenario " << o.scenario << " (" << why << ")\n";
      return 2;
    }
    text = std::move(*bytes);
  }
  scenario::Runner runner(engine, std::cout, std::cerr);
  int code = runner.run(text);
  releaseScreenshotWindow();
  return code;
}

}  // namespace lapline

// A script run on the game as it stands, between two frames: the browser's page calls it (the
// browser tests drive the live game with it). 2 with a message when no game is running.
extern "C" __attribute__((used)) int lapline_scenario(const char* text) {
  lapline::Engine* engine = lapline::Engine::instance();
  if (!engine || !text) {
    std::cerr << "lapline: no game is running to take the script\n";
    return 2;
  }
  lapline::scenario::Runner runner(*engine, std::cout, std::cerr);
  return runner.runOnLiveGame(text);
}

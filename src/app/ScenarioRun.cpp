// The scenario way: a script drives the game headless and checks what it sees.
#include <fstream>
#include <iostream>
#include <sstream>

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
    std::ifstream in(o.scenario);
    if (!in) {
      std::cerr << "lapline: cannot read the scenario " << o.scenario << "\n";
      return 2;
    }
    text = readAll(in);
  }
  scenario::Runner runner(engine, std::cout, std::cerr);
  int code = runner.run(text);
  releaseScreenshotWindow();
  return code;
}

}  // namespace lapline

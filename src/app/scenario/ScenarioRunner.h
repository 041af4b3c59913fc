#pragma once
#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/scenario/ScenarioCommands.h"
#include "platform/scene/Engine.h"

namespace lapline::scenario {

// Runs a scenario script against the game. Exit codes: 0 every expect held; 1 the first that
// did not (its line number, the line and what was found are printed); 2 the script is malformed.
class Runner {
 public:
  Runner(Engine& engine, std::ostream& out, std::ostream& err) : engine_(engine), out_(out), err_(err) {}
  // Splits the text into lines of words; throws Malformed with the line number.
  static std::vector<Line> parse(const std::string& text);
  int run(const std::string& text);
  // The same on the game as it stands (the browser's page calls it between two frames): no
  // scene is loaded first and no frame runs before the first command.
  int runOnLiveGame(const std::string& text);
  // Safe from a signal handler: the running script stops after the current frame (exit 1).
  static void requestStop() { stop_.store(true); }
  static bool stopRequested() { return stop_.load(); }

 private:
  int runLines(const std::string& text, bool startGame);
  Engine& engine_;
  std::ostream& out_;
  std::ostream& err_;
  static inline std::atomic<bool> stop_{false};
};

}  // namespace lapline::scenario

#pragma once
#include <string>

#include "app/AppOptions.h"

namespace lapline {

// One way to run the game: chosen from the options, checked before anything is prepared, then
// run on the prepared engine. runApp takes the first way of appWays() whose `chosen` holds; a
// new way (a sub-command, a replay) is one more row there and one more file here.
struct AppWay {
  const char* name;
  bool (*chosen)(const AppOptions& o);
  // Before the data folder, the config and the engine: a message to stop with exit code 2, or
  // empty to go on. May be null.
  std::string (*check)(const AppOptions& o);
  // Scripts read the log since their mark back (a larger capture that counts what leaves it);
  // every other way keeps only the recent lines.
  bool keepsWholeLog;
  // The exit code of the process.
  int (*run)(Engine& engine, const AppOptions& o);
};

// In the order they are tried.
const AppWay* appWays(size_t& count);

// A scenario script: a file, or standard input for "-".
int runScenario(Engine& engine, const AppOptions& o);
// The start scene, then --frames frames or until something quits, without a window.
int runHeadless(Engine& engine, const AppOptions& o);
// The start scene in a window.
std::string checkWindow(const AppOptions& o);
int runWindow(Engine& engine, const AppOptions& o);

}  // namespace lapline

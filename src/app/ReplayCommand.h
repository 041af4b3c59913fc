#pragma once
#include <string>

#include "app/AppOptions.h"

namespace lapline {

// `lapline --replay FILE [--headless]`: plays a recorded race back, in the window or headless,
// printing it as `lapline race` does, and says at the end whether it came out as recorded.
// Exit 0: the same race; 1: it diverged (another build or other tuning); 2: the file is not a
// replay this build can read (nothing else happens).
std::string checkReplay(const AppOptions& o);
int runReplay(Engine& engine, const AppOptions& o);

}  // namespace lapline

#pragma once

namespace lapline {

// The game's command line and main loop: headless (tests, scenarios, benchmarks) or in a window.
int runApp(int argc, char** argv);

}  // namespace lapline

#pragma once
#include <optional>

#include "app/AppOptions.h"

namespace lapline {

// Reads the command line into `o`. Empty: go on and run; a value: stop now with that exit code
// (0 after --help, 2 after a bad option, with the message already printed).
std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& o);

}  // namespace lapline

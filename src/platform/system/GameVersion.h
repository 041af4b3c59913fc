#pragma once
#include <string>

namespace lapline {

// The game's version, as the build names it (CMake's project version, e.g. "0.1.0"): printed by
// --version, shown in the settings, stamped on installed assets, replays and race reports.
class GameVersion {
 public:
  static const std::string& text();
};

}  // namespace lapline

#include "platform/system/GameVersion.h"

// Given to this one file by the build, so a new version recompiles nothing else.
#ifndef LAPLINE_VERSION
#error "the build gives LAPLINE_VERSION"
#endif

namespace lapline {

const std::string& GameVersion::text() {
  static const std::string version = LAPLINE_VERSION;
  return version;
}

}  // namespace lapline

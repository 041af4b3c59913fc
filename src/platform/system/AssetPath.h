#pragma once
#include <string>

namespace lapline {

// Names that scenes and settings give for files under the assets folder.
class AssetPath {
 public:
  // True for a relative path with no ".." step, no backslash and no NUL: a scene can then never
  // make the game read a file outside the assets folder.
  static bool staysInside(const std::string& name);
};

}  // namespace lapline

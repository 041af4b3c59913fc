/*
 * Judges a name by its text alone, so the file need not exist.
 */
#include "platform/system/AssetPath.h"

#include <filesystem>

namespace lapline {

bool AssetPath::staysInside(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  // Whole steps are compared: "a..b/c" passes, "a/../b" fails.
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

}  // namespace lapline

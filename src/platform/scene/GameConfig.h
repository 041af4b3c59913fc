#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace lapline {

// Settings that are not the player's: ad unit identifiers, store links, and the like, from
// assets/config/game.json (or --config). Read once at start-up.
class GameConfig {
 public:
  // Reads the file; returns the error (naming the file), empty on success.
  static std::string load(const std::string& path);
  static const nlohmann::json& data();
  // A string setting by dotted path ("links.rate"), or `fallback` when absent.
  static std::string string(const std::string& dottedPath, const std::string& fallback = {});
  static void set(nlohmann::json j);
};

}  // namespace lapline

/*
 * Holds the process-wide settings as one JSON object that load or set replaces whole and the
 * getters read in place. References obtained through data() into nested values do not survive a
 * replacement.
 */
#include "platform/scene/GameConfig.h"

#include <sstream>

#include "platform/system/FileBytes.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {
namespace {
nlohmann::json& cfg() {
  // Created on first use, so lookups before any load find an empty object and return their
  // fallback.
  static nlohmann::json j = nlohmann::json::object();
  return j;
}
}  // namespace

std::string GameConfig::load(const std::string& path) {
  std::string why;
  const std::optional<std::string> text = FileBytes::read(path, FileBytes::kSettingsBytes, &why);
  if (!text) return path + ": cannot read the config file (" + why + ")";
  try {
    nlohmann::json j = nlohmann::json::parse(*text);
    if (!j.is_object()) return path + ": the config is one JSON object";
    if (std::string deep = jsonDepthError(j); !deep.empty()) return path + ": " + deep;
    // Reached only after every check, so a failed load keeps the previous settings.
    cfg() = std::move(j);
  } catch (const std::exception& e) {
    return path + ": not valid JSON: " + e.what();
  }
  return {};
}

const nlohmann::json& GameConfig::data() { return cfg(); }

std::string GameConfig::string(const std::string& dottedPath, const std::string& fallback) {
  const nlohmann::json* at = &cfg();
  std::stringstream ss(dottedPath);
  std::string part;
  while (std::getline(ss, part, '.')) {
    // The contains test is required: operator[] on a const object must not be given an absent key.
    if (!at->is_object() || !at->contains(part)) return fallback;
    at = &(*at)[part];
  }
  return at->is_string() ? at->get<std::string>() : fallback;
}

void GameConfig::set(nlohmann::json j) { cfg() = std::move(j); }

}  // namespace lapline

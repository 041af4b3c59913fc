/*
 * Reads the JSON scene list and answers lookups by build index and by name. load() gathers the
 * scenes into a local list, then goes through the layer table, and replaces the held entries and
 * path only when both passed, so a failed load leaves the earlier scenes in place. An entry's
 * position in the array is its build index.
 */
#include "platform/scene/SceneList.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/system/FileBytes.h"
#include "platform/core/LayerTable.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

std::string SceneList::load(const std::string& path) {
  std::string why;
  const std::optional<std::string> text = FileBytes::read(path, FileBytes::kSettingsBytes, &why);
  if (!text) return path + ": cannot read the scene list (" + why + ")";
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    return path + ": not valid JSON: " + e.what();
  }
  if (std::string deep = jsonDepthError(j); !deep.empty()) return path + ": " + deep;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return path + ": expected {\"scenes\": [...]}";
  for (auto& [k, v] : j.items())
    if (k != "scenes" && k != "layers") return path + ": unknown key '" + k + "'";
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::vector<Entry> entries;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    auto& e = j["scenes"][i];
    if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() || !e["file"].is_string())
      return path + ": scene " + std::to_string(i) + ": expected {\"name\": ..., \"file\": ...}";
    // File names are relative to the folder of the list itself, not to the working directory; an
    // absolute one replaces that folder.
    entries.push_back({e["name"].get<std::string>(), (dir / e["file"].get<std::string>()).string()});
  }
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) return path + ": \"layers\" maps names to numbers 0–31";
    for (auto& [name, num] : j["layers"].items()) {
      int n = -1;
      if (!num.is_number_integer() || !jsonToInt(num, n) || n < 0 || n > 31)
        return path + ": layer '" + name + "': expected a number 0–31";
      LayerTable::setName(n, name);
    }
  }
  entries_ = std::move(entries);
  path_ = path;
  return {};
}

const SceneList::Entry* SceneList::byIndex(int index) const {
  return index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[index] : nullptr;
}

std::string SceneList::noIndex(const std::string& index) const {
  std::string list = path_.empty() ? std::string("the scene list") : "the scene list " + path_;
  // The empty list needs its own wording because size() is unsigned and size() - 1 would wrap to a
  // huge number. Eight entries read "0–7".
  std::string has = entries_.empty() ? list + " holds no scenes"
                                     : list + " has build indices 0–" + std::to_string(entries_.size() - 1);
  return "no scene has build index " + index + " (" + has + ")";
}

int SceneList::indexOf(const std::string& name) const {
  // load() accepts repeated names; the entry with the lowest build index wins.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace lapline

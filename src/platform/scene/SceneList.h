#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// assets/scenes/scenes.json: the scenes by build index (0 the menu, 1–7 the tracks) and the
// project's layer table.
//   {"scenes": [{"name": "Menu", "file": "menu.scene.json"}, ...], "layers": {"Driver": 8}}
class SceneList {
 public:
  struct Entry {
    std::string name;
    std::string file;  // absolute path
  };

  // Reads the list and applies its layer table. Returns an error message, empty on success.
  std::string load(const std::string& path);
  void add(std::string name, std::string file) { entries_.push_back({std::move(name), std::move(file)}); }
  void clear() { entries_.clear(); }

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* byIndex(int index) const;
  // The error for a build index the list does not have: the index, the list's file and the
  // indices it does have ("no scene has build index 9 (the scene list F has 0–7)").
  std::string noIndex(const std::string& index) const;
  // Build index of the scene with this name, or −1.
  int indexOf(const std::string& name) const;

 private:
  std::vector<Entry> entries_;
  std::string path_;  // the file it was read from, for messages
};

}  // namespace lapline

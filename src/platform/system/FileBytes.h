#pragma once
#include <optional>
#include <string>

namespace lapline {

// Whole small files (replays, ghost laps): read at once, written so that a crash or a full
// disk mid-write never leaves a half file under the real name.
class FileBytes {
 public:
  // The file's bytes, or nothing when it cannot be opened.
  static std::optional<std::string> read(const std::string& path);

  // Writes `bytes` to `path + ".part"`, then renames it over `path`, making the folder first.
  // Returns an empty string, or why it failed (the old file, if any, is then untouched).
  static std::string writeReplacing(const std::string& path, const std::string& bytes);
};

}  // namespace lapline

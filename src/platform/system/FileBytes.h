#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace lapline {

// The one way the game reads a file it did not just write itself: regular files only (a
// folder, a named pipe or a device is refused by name, never opened in a way that waits), no
// larger than a limit the reader sets for its kind of file, read in bounded pieces. Whole small
// files (replays, ghost laps) are written so that a crash or a full disk mid-write never leaves
// a half file under the real name.
class FileBytes {
 public:
  // The largest file of each kind that is read, in bytes: far above any the game ships or writes,
  // far below what would strain a phone. Formats of our own (replays, ghosts, cached programs)
  // set their limit from the format's own largest.
  static constexpr size_t kSettingsBytes = 1u << 20;  // window.json, theme.json, game.json, the scene list
  static constexpr size_t kSceneBytes = 64u << 20;    // scenes, templates, material tables, collision meshes
  static constexpr size_t kModelBytes = 256u << 20;   // a glTF model and each buffer it names
  static constexpr size_t kFontBytes = 32u << 20;     // a font named by the theme
  static constexpr size_t kSoundBytes = 64u << 20;    // a WAV clip
  static constexpr size_t kScriptBytes = 16u << 20;   // a scenario script

  // The bytes of the regular file at `path` when it holds at most `limit` bytes. Otherwise
  // nothing, and, when `why` is given, the reason without the path ("no such file", "a named
  // pipe, not a regular file", "larger than 16777216 bytes", ...), for the caller's message.
  static std::optional<std::string> read(const std::string& path, size_t limit, std::string* why = nullptr);

  // Empty when `path` is a regular file of at most `limit` bytes, else the reason as `read`
  // gives it. For readers that stream a file themselves, before they open it.
  static std::string checkRegular(const std::string& path, size_t limit);

  // Writes `bytes` over the file at `path` itself, for a file the player names (a report, a
  // screenshot), which may be a device or a pipe as well. Empty, or why not, once the bytes
  // reached the file or failed to (a full disk, /dev/full).
  static std::string writeInPlace(const std::string& path, const std::string& bytes);

  // Writes `bytes` to `path + ".part"`, then renames it over `path`, making the folder first.
  // Returns an empty string, or why it failed (the old file, if any, is then untouched).
  static std::string writeReplacing(const std::string& path, const std::string& bytes);
};

}  // namespace lapline

/*
 * Translates keys to names and back through one table indexed by the enum's value. Lookup by name
 * is a case-sensitive linear search.
 */
#include "platform/core/KeyCode.h"

#include <array>

namespace lapline {
namespace {
const std::array<const char*, static_cast<size_t>(KeyCode::Count)>& names() {
  // Must keep KeyCode's order. A missing entry would leave a null pointer at the end, which the
  // comparison in keyCodeFromName would read.
  static const std::array<const char*, static_cast<size_t>(KeyCode::Count)> n = {
      "None", "Return", "Delete", "Escape", "Space", "Backspace", "Tab", "Up", "Down", "Left", "Right",
      "LeftShift", "RightShift",
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
      "U", "V", "W", "X", "Y", "Z",
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  return n;
}
}  // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  // Starts at 1, so "None" gives nullopt.
  const auto& n = names();
  for (size_t i = 1; i < n.size(); ++i)
    if (name == n[i]) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string keyCodeName(KeyCode key) {
  auto i = static_cast<size_t>(key);
  return i < names().size() ? names()[i] : "None";
}

}  // namespace lapline

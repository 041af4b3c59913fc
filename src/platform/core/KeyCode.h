#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lapline {

// Keys the game and the scenario runner name. Names as written in scenes and scripts:
// Return, Delete, Escape, Space, Backspace, Tab, Up, Down, Left, Right, LeftShift, A–Z, 0–9, F1–F12.
enum class KeyCode {
  None = 0,
  Return, Delete, Escape, Space, Backspace, Tab, Up, Down, Left, Right, LeftShift, RightShift,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

std::optional<KeyCode> keyCodeFromName(std::string_view name);
std::string keyCodeName(KeyCode key);

}  // namespace lapline

#pragma once
#include <string>

#include "platform/core/KeyCode.h"
#include "platform/core/Vector3.h"

namespace lapline {

// Keys, pointer, accelerometer and typed text as the game reads them. Devices (the window's
// SDL events, the scenario runner's `key` and `tilt`) queue events; the queue is applied once
// per frame at the start of the input phase, so "this frame" is the same for every reader.
//
// Text focus: while a text field has focus (set by the widgets), printable keys, Backspace and
// Delete are the field's: getKey/getKeyDown/getKeyUp report them as not pressed, so they never
// reach the game's key checks. Return and Escape still do.
class Input {
 public:
  // --- reading (the game) ---
  // The key went down / up in this frame.
  static bool getKeyDown(KeyCode key);
  static bool getKeyUp(KeyCode key);
  // The key is held.
  static bool getKey(KeyCode key);

  // The pointer: the mouse (pointer 0), screen pixels from the top-left. Fingers are pointers
  // 1 … kMaxPointers − 1, each held and moved on its own (a thumb on the gas pedal and another
  // on the wheel).
  static constexpr int kMaxPointers = 11;
  struct PointerState {
    Vector3 position;
    bool held = false, wentDown = false, wentUp = false;  // the last two: in this frame
  };
  static const PointerState& pointer(int id);  // an id out of range reads as never pressed
  // A mouse has moved over the window (hover looks apply); a touch screen never sets it.
  static bool mousePresent();
  static Vector3 pointerPosition();
  static bool pointerHeld();
  static bool pointerWentDown();  // in this frame
  static bool pointerWentUp();

  // The accelerometer, in g (device lying flat, screen up: (0, 0, -1)). A machine without a
  // motion sensor reads lying flat, level, whatever keys or sticks do: nothing makes up a tilt.
  static Vector3 acceleration();
  // Whether a motion sensor gives readings (the window's, or a script's `tilt`).
  static bool hasAccelerometer();
  // The largest reading a phone's accelerometer gives, g per axis.
  static constexpr float kMaxAcceleration = 16.0f;

  // Text typed in this frame (UTF-8), printable characters only.
  static const std::string& inputString();

  // Whether a text field has focus (key checks above then skip the field's keys).
  static bool textFocus();

  // --- feeding (devices, scenario runner, widgets) ---
  // Every reading is checked as it enters: a non-finite number is dropped (the reading before
  // it stands; a pointer press still counts, where the pointer last was) and the rest is
  // clamped to the device's range (tilt ±kMaxAcceleration g, stick −1 … 1, pointer ±100000 px).
  // A key event, applied at the next input phase. A key-down of a printable key also types
  // its character unless the device sends text separately (typesText = false; SDL does).
  static void queueKey(KeyCode key, bool down, bool typesText = true);
  static void queueText(const std::string& utf8);
  // Pointer `id` (0 the mouse, 1 … the fingers; others are ignored) goes down or up, or moves.
  static void queuePointer(float x, float y, bool down, int id = 0);
  static void queuePointerMove(float x, float y, int id = 0);
  // A reading of the motion sensor in g; clearAcceleration(): the sensor went away.
  static void setAcceleration(const Vector3& g);
  static void clearAcceleration();
  // The gamepad's left stick x, −1 … 1 (the window feeds it).
  static void setGamepadStickX(float x);
  static float gamepadStickX();
  // The gamepad's right and left triggers, 0 … 1 (gas and brake).
  static void setGamepadTriggers(float gas, float brake);
  static float gamepadGas();
  static float gamepadBrake();
  // Everything held goes up at the next input phase and the gamepad axes rest (the window lost
  // focus, a device went away): nothing stays stuck down.
  static void releaseAll();
  static void setTextFocus(bool on);

  // Printable keys: letters, digits, Space. Backspace and Delete are editing keys.
  static bool isTextKey(KeyCode key);
  // Keys that went down this frame whatever the focus (the focused field reads them).
  static bool rawKeyDown(KeyCode key);

  // Applies the queued events; runs once per frame, from the input module's input phase (a
  // second call in the same frame does nothing).
  static void beginFrame();
  // Back to nothing held and nothing queued (a fresh engine).
  static void reset();
};

}  // namespace lapline

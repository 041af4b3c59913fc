#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <vector>

#include "platform/core/KeyCode.h"

namespace lapline {

// Turns SDL's events into the input layer's queue: keys and the IME's text, the mouse as
// pointer 0, each finger of a touch screen as a pointer of its own (1 …), game controllers
// (right trigger gas, left trigger brake, left stick steer and, up and down, menu moves unless
// a race is being driven; the pad and A, B, Start, Y as the arrow keys, Return, Escape, Escape
// and C; X the handbrake key), plugged in and out while the game runs, and the accelerometer
// through SDL's sensors.
// Positions are mapped from window pixels to the game's screen pixels.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Opens the controllers and the accelerometer there are now (the rest arrive as events).
  void open();
  void close();
  // Feeds one event. `window` is the window's size in its own pixels, `screen` the game's.
  // Returns whether the event was input (it is never consumed from the other layers).
  bool handle(const SDL_Event& ev, int windowW, int windowH, int screenW, int screenH);

  // Stick positions (−1 … 1) that count as a menu move, and as letting go of it.
  static constexpr float kStickMenuPress = 0.6f, kStickMenuRelease = 0.35f;
  // Triggers below this part of their travel read 0 (a resting trigger is rarely exactly 0).
  static constexpr float kTriggerDeadZone = 0.06f;

  int controllers() const { return static_cast<int>(pads_.size()); }
  bool hasAccelerometer() const { return sensor_ != nullptr; }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::vector<KeyCode> held;  // keys this pad holds down now
    int stickMenu = 0;          // −1 up, 1 down, 0 resting
    float gas = 0, brake = 0;
  };
  void addController(int deviceIndex);
  void removeController(SDL_JoystickID id);
  void padButton(Pad& pad, Uint8 button, bool down);
  void padAxis(Pad& pad, Uint8 axis, Sint16 value);
  void padKey(Pad& pad, KeyCode key, bool down);
  void publishTriggers();
  int fingerSlot(SDL_FingerID finger, bool claim);

  std::map<SDL_JoystickID, Pad> pads_;
  std::array<SDL_FingerID, 11> fingers_{};  // slot → finger; slot 0 (the mouse) unused
  std::array<bool, 11> fingerUsed_{};
  SDL_Sensor* sensor_ = nullptr;
  bool opened_ = false;
};

// SDL's key to the game's, or None.
KeyCode sdlKeyToKeyCode(SDL_Keycode k);

}  // namespace lapline

/*
 * Translates SDL events into calls on the static Input layer. handle() is the entry: it scales
 * positions to the game's screen, gives fingers their pointer slots and passes controller events
 * to the Pad with the matching instance id. Each Pad remembers the keys it holds, so that
 * unplugging it or calling close() can release exactly those. Triggers are kept per pad and merged
 * by publishTriggers(), while stick steering goes straight to Input. open() comes first for
 * controllers and the accelerometer; keys, mouse and fingers work without it.
 */
#include "platform/window/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiFocus.h"

namespace lapline {

// SDL numbers letters, digits and F1 to F12 in unbroken runs, so an offset is enough: SDLK_c lies
// 2 past SDLK_a and becomes KeyCode::A + 2. This needs KeyCode to keep the same runs in the same
// order. Keypad 8, 2, 4 and 6 act as arrows, and a key not listed gives None, which handle() does
// not queue.
KeyCode sdlKeyToKeyCode(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;  // AC_BACK: a phone's back key
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: case SDLK_KP_8: return KeyCode::Up;
    case SDLK_DOWN: case SDLK_KP_2: return KeyCode::Down;
    case SDLK_LEFT: case SDLK_KP_4: return KeyCode::Left;
    case SDLK_RIGHT: case SDLK_KP_6: return KeyCode::Right;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    default: return KeyCode::None;
  }
}

SdlInput::~SdlInput() { close(); }

void SdlInput::open() {
  if (opened_) return;
  opened_ = true;
  // A failure is only logged, since the game can still be played with keys, mouse or touch.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::warning(std::string("Input: no game controllers: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) Log::info(std::string("Input: accelerometer ") + SDL_SensorGetName(sensor_));
        // Only the first accelerometer is tried, even if it does not open.
        break;
      }
  }
  // Controllers already plugged in arrive as "added" events too; opening twice is harmless.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) addController(i);
}

void SdlInput::close() {
  if (!opened_) return;
  for (auto& [id, pad] : pads_) {
    // The key releases are queued while the pads still exist; once pads_ is cleared, nothing
    // remembers which keys were down.
    for (KeyCode k : pad.held) Input::queueKey(k, false, false);
    SDL_GameControllerClose(pad.controller);
  }
  pads_.clear();
  // With no pads left the strongest trigger is 0, so this lets go of gas and brake.
  publishTriggers();
  Input::setGamepadStickX(0);
  if (sensor_) {
    SDL_SensorClose(sensor_);
    sensor_ = nullptr;
    Input::clearAcceleration();
  }
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  opened_ = false;
}

void SdlInput::addController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // The device index shifts as controllers come and go, but the instance id stays with one
  // controller while it is plugged in. A controller found by open() and then announced by an event
  // is therefore caught here, before it is opened twice.
  if (pads_.count(id)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::warning(std::string("Input: cannot open the game controller: ") + SDL_GetError());
    return;
  }
  pads_[id].controller = c;
  const char* name = SDL_GameControllerName(c);
  Log::info(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

// A controller pulled out lets go of everything it held: no key, trigger or stick stays on.
void SdlInput::removeController(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  for (KeyCode k : it->second.held) Input::queueKey(k, false, false);
  SDL_GameControllerClose(it->second.controller);
  // Erased before publishTriggers(), or the pulled pad's last gas and brake would still count.
  pads_.erase(it);
  Input::setGamepadStickX(0);
  publishTriggers();
  Log::info("Input: game controller disconnected");
}

// Queues a key only when its state changes for this pad, and keeps held in step with what was
// queued. The D-pad and the stick share the arrow keys, so pushing the stick up while D-pad up is
// held queues no second press.
void SdlInput::padKey(Pad& pad, KeyCode key, bool down) {
  auto it = std::find(pad.held.begin(), pad.held.end(), key);
  if (down == (it != pad.held.end())) return;
  if (down) pad.held.push_back(key);
  else pad.held.erase(it);
  Input::queueKey(key, down, false);
}

// Several buttons may share a key, as B, Back and Start do with Escape. Buttons not listed leave
// the pad unchanged.
void SdlInput::padButton(Pad& pad, Uint8 button, bool down) {
  KeyCode k = KeyCode::None;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: k = KeyCode::Return; break;
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_BACK: case SDL_CONTROLLER_BUTTON_START: k = KeyCode::Escape; break;
    case SDL_CONTROLLER_BUTTON_Y: k = KeyCode::C; break;  // the camera view
    case SDL_CONTROLLER_BUTTON_X: k = KeyCode::R; break;  // put the car back on the road
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: k = KeyCode::Space; break;  // the handbrake
    case SDL_CONTROLLER_BUTTON_DPAD_UP: k = KeyCode::Up; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: k = KeyCode::Down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: k = KeyCode::Left; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: k = KeyCode::Right; break;
    default: return;
  }
  padKey(pad, k, down);
}

void SdlInput::padAxis(Pad& pad, Uint8 axis, Sint16 value) {
  // SDL's axis values run from -32768 to 32767, so the far negative end comes out just below -1
  // and needs the clamp.
  float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: Input::setGamepadStickX(v); break;
    case SDL_CONTROLLER_AXIS_LEFTY: {
      // The stick moves the menu focus like the pad, with some hysteresis so it does not
      // chatter at the threshold. While a race is driven it only steers: a stick pushed
      // diagonally must not brake or accelerate as the arrow keys would.
      int now = pad.stickMenu;
      // Between the two thresholds no branch applies and the last direction stays. Pushed to 0.7
      // the stick presses Down, at 0.5 it still holds it, and at 0.3 it lets go. Once the arrow
      // keys are taken, the next movement of this axis releases a direction still held.
      if (UiFocus::arrowKeysTaken && UiFocus::arrowKeysTaken()) now = 0;
      else if (v <= -kStickMenuPress) now = -1;
      else if (v >= kStickMenuPress) now = 1;
      else if (std::fabs(v) < kStickMenuRelease) now = 0;
      if (now != pad.stickMenu) {
        // A fast flick can go from up to down with no resting event between, so the old key is
        // released before the new one is pressed.
        if (pad.stickMenu) padKey(pad, pad.stickMenu < 0 ? KeyCode::Up : KeyCode::Down, false);
        if (now) padKey(pad, now < 0 ? KeyCode::Up : KeyCode::Down, true);
        pad.stickMenu = now;
      }
      break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.gas = v; publishTriggers(); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.brake = v; publishTriggers(); break;
    default: break;
  }
}

// The strongest trigger of all pads, past its dead zone and rescaled so it still reaches 1.
void SdlInput::publishTriggers() {
  // A trigger at 0.06 or less gives 0, one at 0.53 gives 0.47 / 0.94 = 0.5, and a full pull gives
  // 1. Subtracting the dead zone first makes the value rise from 0 without a jump.
  auto shape = [](float v) { return v <= kTriggerDeadZone ? 0.0f : std::min(1.0f, (v - kTriggerDeadZone) / (1 - kTriggerDeadZone)); };
  float gas = 0, brake = 0;
  for (auto& [id, p] : pads_) {
    gas = std::max(gas, shape(p.gas));
    brake = std::max(brake, shape(p.brake));
  }
  Input::setGamepadTriggers(gas, brake);
}

// Finds the pointer number, 1 to 10, of a finger. A known finger keeps its slot until it lifts;
// with claim set, a new one takes the lowest free slot, so after the finger in slot 1 lifts, the
// next to land becomes pointer 1 even if slot 2 is still down. Returns -1 for an unknown finger
// without claim, or when all slots are taken.
int SdlInput::fingerSlot(SDL_FingerID finger, bool claim) {
  for (int i = 1; i < static_cast<int>(fingers_.size()); ++i)
    if (fingerUsed_[static_cast<size_t>(i)] && fingers_[static_cast<size_t>(i)] == finger) return i;
  if (!claim) return -1;
  for (int i = 1; i < static_cast<int>(fingers_.size()); ++i)
    if (!fingerUsed_[static_cast<size_t>(i)]) {
      fingerUsed_[static_cast<size_t>(i)] = true;
      fingers_[static_cast<size_t>(i)] = finger;
      return i;
    }
  return -1;  // more fingers than pointers: the extra one is ignored
}

bool SdlInput::handle(const SDL_Event& ev, int windowW, int windowH, int screenW, int screenH) {
  // Mouse positions come in window units: with a window 1280 wide and a screen 1920 wide the
  // factor is 1.5, so x = 640 becomes 960. A size of 0 gives a factor of 1 instead of a division
  // by zero.
  float sx = windowW > 0 ? static_cast<float>(screenW) / static_cast<float>(windowW) : 1;
  float sy = windowH > 0 ? static_cast<float>(screenH) / static_cast<float>(windowH) : 1;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held keys make SDL repeat the press; the repeats are dropped but still count as input.
      if (ev.key.repeat) return true;
      if (KeyCode k = sdlKeyToKeyCode(ev.key.keysym.sym); k != KeyCode::None) Input::queueKey(k, ev.type == SDL_KEYDOWN, false);
      return true;
    case SDL_TEXTINPUT: Input::queueText(ev.text.text); return true;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, already handled as one
      Input::queuePointerMove(static_cast<float>(ev.motion.x) * sx, static_cast<float>(ev.motion.y) * sy, 0);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      Input::queuePointer(static_cast<float>(ev.button.x) * sx, static_cast<float>(ev.button.y) * sy, ev.type == SDL_MOUSEBUTTONDOWN, 0);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Only a touch going down may claim a slot. Moves and lifts of a finger that never got one
      // are ignored.
      int slot = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (slot < 0) return true;
      // Finger positions are 0 … 1 of the window.
      float x = ev.tfinger.x * static_cast<float>(screenW), y = ev.tfinger.y * static_cast<float>(screenH);
      if (ev.type == SDL_FINGERMOTION) Input::queuePointerMove(x, y, slot);
      else Input::queuePointer(x, y, ev.type == SDL_FINGERDOWN, slot);
      if (ev.type == SDL_FINGERUP) fingerUsed_[static_cast<size_t>(slot)] = false;
      return true;
    }
    // For this event SDL's which is a device index, but for the removal and for button and axis
    // events it is the instance id, the key of pads_.
    case SDL_CONTROLLERDEVICEADDED: addController(ev.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: removeController(ev.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Looked up with find, because indexing the map would add an empty Pad for an id that was
      // never opened.
      if (auto it = pads_.find(ev.cbutton.which); it != pads_.end()) padButton(it->second, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (auto it = pads_.find(ev.caxis.which); it != pads_.end()) padAxis(it->second, ev.caxis.axis, ev.caxis.value);
      return true;
    case SDL_SENSORUPDATE:
      if (sensor_ && ev.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        // SDL gives m/s² with +z out of a screen lying face up; the game reads g with
        // (0, 0, −1) for that pose.
        const float g = SDL_STANDARD_GRAVITY;
        Input::setAcceleration({-ev.sensor.data[0] / g, -ev.sensor.data[1] / g, -ev.sensor.data[2] / g});
      }
      return true;
    case SDL_WINDOWEVENT:
      // Keys released while another window has focus never reach us: let go of everything.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::releaseAll();
        // The pads' own records must be emptied too: a key left in held would make padKey() take
        // the next real press for a repeat and drop it. The controllers stay open.
        for (auto& [id, p] : pads_) p.held.clear(), p.stickMenu = 0, p.gas = p.brake = 0;
        // A finger still on the glass has lost its slot, so its moves are ignored until it touches
        // down again.
        for (auto& u : fingerUsed_) u = false;
      }
      return false;
    default: return false;
  }
}

}  // namespace lapline

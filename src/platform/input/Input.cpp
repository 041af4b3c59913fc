#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <variant>

#include "platform/core/Time.h"

namespace lapline {
namespace {

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct KeyEvent {
  KeyCode key;
  bool down;
  bool typesText;
};
struct TextEvent {
  std::string text;
};
struct PointerEvent {
  int id;  // 0 the mouse, 1 … the fingers
  float x, y;
  int button;  // 1 down, 0 up, -1 move only
};
using Event = std::variant<KeyEvent, TextEvent, PointerEvent>;

struct InputState {
  std::array<bool, kKeys> held{}, wentDown{}, wentUp{};
  std::deque<Event> queue;
  std::string typed;
  std::array<Input::PointerState, Input::kMaxPointers> pointers{};
  bool mousePresent = false;
  bool hasAcceleration = false;
  Vector3 acceleration{0, 0, -1};
  float stickX = 0;
  float triggerGas = 0, triggerBrake = 0;
  bool textFocus = false;
  uint64_t frame = UINT64_MAX;
};

InputState& st() {
  static InputState s;
  return s;
}

// Device readings are checked here, once, for every device (the window's, the scenario
// runner's): a non-finite value is dropped and the rest clamped to what a device can report,
// so no reader downstream (camera smoothing, steering) can be poisoned for good.
constexpr float kMaxPointer = 100000.0f;  // screen pixels

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A coordinate, or the last good one when the device sent a non-finite number.
float pointerCoordinate(float v, float last) {
  return std::isfinite(v) ? std::clamp(v, -kMaxPointer, kMaxPointer) : last;
}

size_t idx(KeyCode k) { return std::min(static_cast<size_t>(k), kKeys - 1); }

bool focusHides(KeyCode k) { return st().textFocus && (Input::isTextKey(k) || k == KeyCode::Backspace || k == KeyCode::Delete); }

char charOf(KeyCode k, bool shift) {
  if (k >= KeyCode::A && k <= KeyCode::Z) return static_cast<char>((shift ? 'A' : 'a') + (static_cast<int>(k) - static_cast<int>(KeyCode::A)));
  if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return static_cast<char>('0' + (static_cast<int>(k) - static_cast<int>(KeyCode::Alpha0)));
  if (k == KeyCode::Space) return ' ';
  return 0;
}

// Applies one queued event; false when it must wait for the next frame. A key goes down and up
// at most once each per frame: a tap queued between two frames (down, then up) lands whole in
// the next frame, both changes visible; a second press of the same key waits a frame, and so
// does everything queued behind it. The pointer changes once per frame.
bool apply(const Event& e) {
  InputState& s = st();
  if (auto* k = std::get_if<KeyEvent>(&e)) {
    size_t i = idx(k->key);
    if (k->down ? s.wentDown[i] : s.wentUp[i]) return false;
    if (k->down && !s.held[i]) {
      s.held[i] = s.wentDown[i] = true;
      bool shift = s.held[idx(KeyCode::LeftShift)] || s.held[idx(KeyCode::RightShift)];
      if (char c = charOf(k->key, shift); c && k->typesText) s.typed += c;
    } else if (!k->down) {
      // A release is a release even if its press came before we were listening (a key held
      // while the window took focus).
      s.held[i] = false;
      s.wentUp[i] = true;
    }
    return true;
  }
  if (auto* t = std::get_if<TextEvent>(&e)) {
    s.typed += t->text;
    return true;
  }
  const auto& p = std::get<PointerEvent>(e);
  Input::PointerState& ptr = s.pointers[static_cast<size_t>(p.id)];
  if (p.button >= 0 && (ptr.wentDown || ptr.wentUp)) return false;
  // A press or release with a broken position still counts, where the pointer last was.
  ptr.position = Vector3(pointerCoordinate(p.x, ptr.position.x), pointerCoordinate(p.y, ptr.position.y), 0);
  if (p.button == 1 && !ptr.held) ptr.held = ptr.wentDown = true;
  if (p.button == 0 && ptr.held) {
    ptr.held = false;
    ptr.wentUp = true;
  }
  return true;
}

}  // namespace

bool Input::getKeyDown(KeyCode key) { return !focusHides(key) && st().wentDown[idx(key)]; }
bool Input::getKeyUp(KeyCode key) { return !focusHides(key) && st().wentUp[idx(key)]; }
bool Input::getKey(KeyCode key) { return !focusHides(key) && st().held[idx(key)]; }
bool Input::rawKeyDown(KeyCode key) { return st().wentDown[idx(key)]; }

Vector3 Input::pointerPosition() { return st().pointers[0].position; }
bool Input::pointerHeld() { return st().pointers[0].held; }
bool Input::pointerWentDown() { return st().pointers[0].wentDown; }
bool Input::pointerWentUp() { return st().pointers[0].wentUp; }
const Input::PointerState& Input::pointer(int id) {
  static const PointerState none{};
  return id >= 0 && id < kMaxPointers ? st().pointers[static_cast<size_t>(id)] : none;
}
bool Input::mousePresent() { return st().mousePresent; }

Vector3 Input::acceleration() {
  const InputState& s = st();
  return s.hasAcceleration ? s.acceleration : Vector3(0, 0, -1);
}
bool Input::hasAccelerometer() { return st().hasAcceleration; }

const std::string& Input::inputString() { return st().typed; }
bool Input::textFocus() { return st().textFocus; }

void Input::queueKey(KeyCode key, bool down, bool typesText) {
  if (key == KeyCode::None || key == KeyCode::Count) return;
  st().queue.push_back(KeyEvent{key, down, typesText});
}
void Input::queueText(const std::string& utf8) {
  if (!utf8.empty()) st().queue.push_back(TextEvent{utf8});
}
void Input::queuePointer(float x, float y, bool down, int id) {
  if (id < 0 || id >= kMaxPointers) return;
  st().queue.push_back(PointerEvent{id, x, y, down ? 1 : 0});
}
void Input::queuePointerMove(float x, float y, int id) {
  if (id < 0 || id >= kMaxPointers) return;
  if (id == 0) st().mousePresent = true;
  st().queue.push_back(PointerEvent{id, x, y, -1});
}
void Input::setAcceleration(const Vector3& g) {
  if (!finite(g)) return;  // the reading before it stands
  const float m = kMaxAcceleration;
  st().acceleration = Vector3(std::clamp(g.x, -m, m), std::clamp(g.y, -m, m), std::clamp(g.z, -m, m));
  st().hasAcceleration = true;
}
void Input::clearAcceleration() { st().hasAcceleration = false; }
void Input::setGamepadStickX(float x) {
  if (std::isfinite(x)) st().stickX = std::clamp(x, -1.0f, 1.0f);
}
float Input::gamepadStickX() { return std::clamp(st().stickX, -1.0f, 1.0f); }
void Input::setGamepadTriggers(float gas, float brake) {
  // A reading that is not a number is dropped, like the stick's.
  if (std::isfinite(gas)) st().triggerGas = std::clamp(gas, 0.0f, 1.0f);
  if (std::isfinite(brake)) st().triggerBrake = std::clamp(brake, 0.0f, 1.0f);
}
float Input::gamepadGas() { return std::clamp(st().triggerGas, 0.0f, 1.0f); }
float Input::gamepadBrake() { return std::clamp(st().triggerBrake, 0.0f, 1.0f); }
void Input::releaseAll() {
  InputState& s = st();
  for (size_t i = 0; i < kKeys; ++i)
    if (s.held[i]) s.queue.push_back(KeyEvent{static_cast<KeyCode>(i), false, false});
  for (int id = 0; id < kMaxPointers; ++id)
    if (s.pointers[static_cast<size_t>(id)].held) {
      Vector3 p = s.pointers[static_cast<size_t>(id)].position;
      s.queue.push_back(PointerEvent{id, p.x, p.y, 0});
    }
  s.stickX = s.triggerGas = s.triggerBrake = 0;
}
void Input::setTextFocus(bool on) { st().textFocus = on; }

bool Input::isTextKey(KeyCode key) { return charOf(key, false) != 0; }

void Input::beginFrame() {
  InputState& s = st();
  if (s.frame == Time::frameCount()) return;
  s.frame = Time::frameCount();
  s.wentDown.fill(false);
  s.wentUp.fill(false);
  s.typed.clear();
  for (auto& p : s.pointers) p.wentDown = p.wentUp = false;
  while (!s.queue.empty() && apply(s.queue.front())) s.queue.pop_front();
}

void Input::reset() { st() = InputState{}; }

}  // namespace lapline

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
  float x, y;
  int button;  // 1 down, 0 up, -1 move only
};
using Event = std::variant<KeyEvent, TextEvent, PointerEvent>;

struct InputState {
  std::array<bool, kKeys> held{}, wentDown{}, wentUp{};
  std::deque<Event> queue;
  std::string typed;
  Vector3 pointer;
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  bool hasAcceleration = false;
  Vector3 acceleration{0, 0, -1};
  float stickX = 0;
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
  if (p.button >= 0 && (s.pointerDown || s.pointerUp)) return false;
  // A press or release with a broken position still counts, where the pointer last was.
  s.pointer = Vector3(pointerCoordinate(p.x, s.pointer.x), pointerCoordinate(p.y, s.pointer.y), 0);
  if (p.button == 1 && !s.pointerHeld) s.pointerHeld = s.pointerDown = true;
  if (p.button == 0 && s.pointerHeld) {
    s.pointerHeld = false;
    s.pointerUp = true;
  }
  return true;
}

}  // namespace

bool Input::getKeyDown(KeyCode key) { return !focusHides(key) && st().wentDown[idx(key)]; }
bool Input::getKeyUp(KeyCode key) { return !focusHides(key) && st().wentUp[idx(key)]; }
bool Input::getKey(KeyCode key) { return !focusHides(key) && st().held[idx(key)]; }
bool Input::rawKeyDown(KeyCode key) { return st().wentDown[idx(key)]; }

Vector3 Input::pointerPosition() { return st().pointer; }
bool Input::pointerHeld() { return st().pointerHeld; }
bool Input::pointerWentDown() { return st().pointerDown; }
bool Input::pointerWentUp() { return st().pointerUp; }

Vector3 Input::acceleration() {
  const InputState& s = st();
  if (s.hasAcceleration) return s.acceleration;
  float x = std::clamp(s.stickX, -1.0f, 1.0f) * kEmulatedTilt;
  bool left = s.held[idx(KeyCode::Left)] || (!s.textFocus && s.held[idx(KeyCode::A)]);
  bool right = s.held[idx(KeyCode::Right)] || (!s.textFocus && s.held[idx(KeyCode::D)]);
  if (left != right) x = left ? -kEmulatedTilt : kEmulatedTilt;
  return {x, 0, -1};
}

const std::string& Input::inputString() { return st().typed; }
bool Input::textFocus() { return st().textFocus; }

void Input::queueKey(KeyCode key, bool down, bool typesText) {
  if (key == KeyCode::None || key == KeyCode::Count) return;
  st().queue.push_back(KeyEvent{key, down, typesText});
}
void Input::queueText(const std::string& utf8) {
  if (!utf8.empty()) st().queue.push_back(TextEvent{utf8});
}
void Input::queuePointer(float x, float y, bool down) { st().queue.push_back(PointerEvent{x, y, down ? 1 : 0}); }
void Input::queuePointerMove(float x, float y) { st().queue.push_back(PointerEvent{x, y, -1}); }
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
void Input::setTextFocus(bool on) { st().textFocus = on; }

bool Input::isTextKey(KeyCode key) { return charOf(key, false) != 0; }

void Input::beginFrame() {
  InputState& s = st();
  if (s.frame == Time::frameCount()) return;
  s.frame = Time::frameCount();
  s.wentDown.fill(false);
  s.wentUp.fill(false);
  s.typed.clear();
  s.pointerDown = s.pointerUp = false;
  while (!s.queue.empty() && apply(s.queue.front())) s.queue.pop_front();
}

void Input::reset() { st() = InputState{}; }

}  // namespace lapline

#include "platform/window/SdlKeys.h"

#include "platform/core/KeyCode.h"
#include "platform/input/Input.h"

namespace lapline {
namespace {

KeyCode keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    default: return KeyCode::None;
  }
}

}  // namespace

void feedSdlEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) return;
      if (KeyCode k = keyOf(ev.key.keysym.sym); k != KeyCode::None) Input::queueKey(k, ev.type == SDL_KEYDOWN, false);
      return;
    case SDL_TEXTINPUT: Input::queueText(ev.text.text); return;
    case SDL_MOUSEMOTION: Input::queuePointerMove(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT)
        Input::queuePointer(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), ev.type == SDL_MOUSEBUTTONDOWN);
      return;
    default: return;
  }
}

}  // namespace lapline

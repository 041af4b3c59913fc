/*
 * Feeds the input queue directly from single SDL events: keys, typed text, mouse movement and the
 * left button, with mouse positions passed on in window pixels, unscaled.
 */
#include "platform/window/SdlKeys.h"

#include "platform/core/KeyCode.h"
#include "platform/input/Input.h"
#include "platform/window/SdlInput.h"

namespace lapline {

void feedSdlEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats are dropped, so a key held down queues one press until its release.
      if (ev.key.repeat) return;
      if (KeyCode k = sdlKeyToKeyCode(ev.key.keysym.sym); k != KeyCode::None) Input::queueKey(k, ev.type == SDL_KEYDOWN, false);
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

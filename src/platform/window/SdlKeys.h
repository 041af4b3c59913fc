#pragma once
#include <SDL2/SDL.h>

namespace lapline {

// The window's own small bridge from SDL keys, text and the mouse to the input layer. A fuller
// bridge (gamepads, touch) switches it off when it attaches.
inline bool sdlKeyBridgeEnabled = true;
void feedSdlEvent(const SDL_Event& ev);

}  // namespace lapline

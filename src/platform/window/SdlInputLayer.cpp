#include "platform/window/SdlInputLayer.h"

#include "platform/scene/Engine.h"

namespace lapline {

void SdlInputLayer::attach(SDL_Window* window, void*) {
  window_ = window;
  input_.open();
  SDL_StartTextInput();  // text arrives as the IME's text events, not key names
}

void SdlInputLayer::detach() {
  input_.close();
  window_ = nullptr;
}

bool SdlInputLayer::handleEvent(const SDL_Event& event) {
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  Engine* e = Engine::instance();
  int sw = e ? e->config().screenWidth : ww, sh = e ? e->config().screenHeight : wh;
  input_.handle(event, ww, wh, sw, sh);
  return false;  // the window still sees quit, resize and its own keys
}

}  // namespace lapline

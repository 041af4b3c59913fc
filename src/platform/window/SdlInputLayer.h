#pragma once
#include "platform/window/SdlInput.h"
#include "platform/window/WindowLayer.h"

namespace lapline {

// The window's input: every SDL event goes through SdlInput into the input layer (the
// window's own small key bridge is switched off while this is attached).
class SdlInputLayer : public WindowLayer {
 public:
  void attach(SDL_Window* window, void* glContext) override;
  void detach() override;
  bool handleEvent(const SDL_Event& event) override;

 private:
  SDL_Window* window_ = nullptr;
  SdlInput input_;
};

}  // namespace lapline

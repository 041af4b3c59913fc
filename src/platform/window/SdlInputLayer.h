#pragma once
#include "platform/window/SdlInput.h"
#include "platform/window/WindowLayer.h"

namespace lapline {

// The window's input: every SDL event goes through SdlInput, the one translator from SDL's
// keys, text, pointers, pads and sensors to the input layer.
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

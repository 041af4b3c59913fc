#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace lapline::test {

// A hidden SDL window with a GL 3.3 core context on the offscreen video driver (no display
// needed), for tests that draw and read pixels back.
class OffscreenGl {
 public:
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }
  void clear(float r, float g, float b);
  // RGBA bytes, top row first.
  std::vector<unsigned char> read() const;
  // One pixel (x right, y down) as 0 … 255 channels.
  struct Rgba {
    int r, g, b, a;
  };
  static Rgba at(const std::vector<unsigned char>& px, int width, int x, int y);
  bool writePng(const std::string& file) const;
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  unsigned fbo_ = 0, color_ = 0;
  int w_, h_;
  std::string error_;
};

}  // namespace lapline::test

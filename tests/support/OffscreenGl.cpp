/*
 * Gives tests a drawing surface whose pixels can be read back without a display. The constructor
 * builds in steps, SDL video, window, context, then a framebuffer with a colour texture, and stops
 * at the first SDL failure with the reason in error_ and context_ still null. Callers therefore
 * check ok() before clear, read or writePng, which all need the context current.
 */
#include "support/OffscreenGl.h"

#include "platform/window/GlLeakCheck.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace lapline::test {

OffscreenGl::OffscreenGl(int width, int height) : w_(width), h_(height) {
  // A driver already chosen in the environment wins. SDL reads this variable while starting video,
  // so it must be set first.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  noteGlDriverInUse();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // SDL applies these attributes when it creates the window and context, so they come before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Draw into our own framebuffer of exactly this size, whatever the driver's window is.
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glViewport(0, 0, width, height);
}

OffscreenGl::~OffscreenGl() {
  // The GL objects are deleted while their context still exists, and were only made if it does.
  if (context_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &color_);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::clear(float r, float g, float b) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<unsigned char> OffscreenGl::read() const {
  std::vector<unsigned char> px(static_cast<size_t>(w_ * h_ * 4)), out(px.size());
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  size_t row = static_cast<size_t>(w_ * 4);
  // GL returns the bottom row first, so rows are copied in reverse: with h_ = 3, output row 0
  // comes from row 2.
  for (int y = 0; y < h_; ++y) std::copy_n(px.data() + row * static_cast<size_t>(h_ - 1 - y), row, out.data() + row * static_cast<size_t>(y));
  return out;
}

OffscreenGl::Rgba OffscreenGl::at(const std::vector<unsigned char>& px, int width, int x, int y) {
  // Four bytes per pixel: width 4, x = 1, y = 2 gives offset (2 * 4 + 1) * 4 = 36. Nothing is
  // range-checked, so x, y and width must fit px.
  const unsigned char* p = px.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool OffscreenGl::writePng(const std::string& file) const {
  auto px = read();
  return stbi_write_png(file.c_str(), w_, h_, 4, px.data(), w_ * 4) != 0;
}

}  // namespace lapline::test

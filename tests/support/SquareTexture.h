#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace lapline::test {

// The pixels of a square RGBA texture (the minimap's), read back through a framebuffer of its
// own: RGBA bytes, the bottom row first as GL stores them. `side` is set to its width.
inline std::vector<uint8_t> readSquareTexture(unsigned tex, int& side) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  GLint w = 0;
  glBindTexture(GL_TEXTURE_2D, tex);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  std::vector<uint8_t> px(static_cast<size_t>(w) * w * 4);
  glReadPixels(0, 0, w, w, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glDeleteFramebuffers(1, &fbo);
  side = w;
  return px;
}

}  // namespace lapline::test

/*
 * Builds a texture-backed frame buffer, with depth storage on request, and rebuilds it when the
 * size changes.
 */
#include "platform/render/gl/ColorTarget.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/render/gl/GlWork.h"

namespace lapline::gl {

void makeColorTarget(ColorTarget& t, const char* name, int width, int height, TargetDepth depth) {
  // An incomplete target of the same size returns here too, so a size that failed is not rebuilt
  // on each call.
  if (t.fbo && t.width == width && t.height == height) return;
  // Read before the reset below wipes it. A target without a frame buffer counts as complete, so
  // its first failure is logged; if the next size fails as well, this is false and the log stays
  // quiet until a size has worked.
  const bool wasComplete = t.complete || !t.fbo;
  t = ColorTarget{};
  ++glWork().targetsMade;
  t.width = width;
  t.height = height;
  t.color = newTexture();
  glBindTexture(GL_TEXTURE_2D, t.color.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The GL's default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // unusable for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (depth != TargetDepth::None) {
    t.depth = newRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, depth == TargetDepth::Depth24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH24_STENCIL8,
                          width, height);
  }
  t.fbo = newFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.get(), 0);
  // The attachment point has to match the storage chosen above: the packed format serves depth and
  // stencil through the combined one.
  if (depth != TargetDepth::None)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth == TargetDepth::Depth24 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, t.depth.get());
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  t.complete = status == GL_FRAMEBUFFER_COMPLETE;
  // Once while it stays broken: a frame too large for the GL is asked for every frame.
  if (!t.complete && wasComplete) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(status));
    Log::error(std::string("the ") + name + " frame buffer of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is incomplete (" + code + "); nothing is drawn into it");
  }
}

}  // namespace lapline::gl

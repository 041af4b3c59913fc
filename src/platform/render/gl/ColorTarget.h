#pragma once
#include <string>

#include "platform/render/gl/GlObjects.h"

namespace lapline::gl {

// What a colour target keeps beside its colour texture for the depth test.
enum class TargetDepth {
  None,
  Depth24,          // the minimap's cameras
  Depth24Stencil8,  // the screen's picture
};

// A frame buffer that draws into an RGBA8 texture (linear filtering, clamped at the edges),
// with or without a depth buffer: the screen's picture, the blur's halves, the picture kept for
// motion blur, the minimap's textures.
struct ColorTarget {
  GlFramebuffer fbo;
  GlTexture color;
  GlRenderbuffer depth;
  int width = 0, height = 0;  // pixels
  bool complete = false;      // the GL can draw into it
};

// Makes `target` a colour target of width × height pixels unless it is one already (then it is
// kept as it stands, with what it holds). Leaves its frame buffer bound. A frame buffer the GL
// cannot draw into (a size past the GL's limits) is logged once under `name` and the target
// marked incomplete: drawing into it does nothing, and the next size asked for is tried again.
void makeColorTarget(ColorTarget& target, const char* name, int width, int height, TargetDepth depth);

}  // namespace lapline::gl

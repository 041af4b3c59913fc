/*
 * Sends the GL only what changes from one pass record to the next. apply() compares the wanted
 * record with the last one and then remembers it; clear() makes its changes through apply() too,
 * so the record keeps matching what was sent.
 */
#include "platform/render/gl/GlState.h"

#include <algorithm>

namespace lapline::gl {
namespace {

void setCap(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

}  // namespace

void GlStateCache::apply(const PassState& s) {
  const bool all = !known_;
  if (all || s.depthTest != now_.depthTest) setCap(GL_DEPTH_TEST, s.depthTest);
  if (all || s.depthWrite != now_.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  if (all || s.depthFunc != now_.depthFunc) glDepthFunc(s.depthFunc);
  // The blend function is sent only while blending is on, so switching blending on has to send it
  // again.
  if (all || s.blend != now_.blend || s.additive != now_.additive) {
    setCap(GL_BLEND, s.blend);
    // The widgets' drawer sets a blend of its own between frames: the cache forgets then.
    if (s.blend) glBlendFunc(s.additive ? GL_ONE : GL_SRC_ALPHA, s.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  }
  if (all || s.cull != now_.cull) setCap(GL_CULL_FACE, s.cull);
  if (all || s.frontFace != now_.frontFace) glFrontFace(s.frontFace);
  if (all || s.scissor != now_.scissor) setCap(GL_SCISSOR_TEST, s.scissor);
  // A box recorded while the scissor was off was not sent, so switching the scissor on sends it
  // even if equal.
  if (s.scissor && (all || !now_.scissor || !std::equal(s.scissorBox, s.scissorBox + 4, now_.scissorBox)))
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
  now_ = s;
  known_ = true;
}

void GlStateCache::clear(GLbitfield mask) {
  if (!known_ || !now_.depthWrite || now_.scissor) {
    PassState s = now_;
    s.depthWrite = true;
    s.scissor = false;
    apply(s);
  }
  glClear(mask);
}

}  // namespace lapline::gl

#pragma once
#include <epoxy/gl.h>

namespace lapline::gl {

// The fixed-function state a draw runs under: one record per pass (and per draw where a part
// needs its own culling or scissor), applied through GlStateCache. Nothing else in the renderer
// enables or disables these, so no pass depends on what the one before it left behind.
struct PassState {
  bool depthTest = false;
  bool depthWrite = true;
  GLenum depthFunc = GL_LESS;
  bool blend = false;     // source alpha over the target: src × a + dst × (1 − a)
  bool additive = false;  // while blending: src + dst instead (the lens flare)
  bool cull = false;   // back faces culled
  GLenum frontFace = GL_CCW;
  bool scissor = false;
  GLint scissorBox[4] = {0, 0, 0, 0};  // x, y, width, height in pixels, while `scissor`

  bool operator==(const PassState&) const = default;
};

// The passes' records.
namespace pass {
// Full-screen triangles (post effects, the blur) and what the widgets and the copy to the
// window find after a frame: every test off.
inline constexpr PassState kScreen{};
// Opaque geometry: depth tested and written, both faces drawn.
inline constexpr PassState kOpaque{.depthTest = true};
// Sprites added over the frame (the lens flare).
inline constexpr PassState kAdded{.blend = true, .additive = true};
}  // namespace pass

// The state the GL holds, as the renderer last set it: apply() touches only what differs.
// Others change it between frames (the widgets' drawer), so each frame begins with forget().
class GlStateCache {
 public:
  void apply(const PassState& s);
  // glClear under the current record, with depth writes on and no scissor (a clear obeys both).
  void clear(GLbitfield mask);
  // The next apply() sets every field, whatever the GL holds.
  void forget() { known_ = false; }
  const PassState& current() const { return now_; }

 private:
  PassState now_;
  bool known_ = false;
};

}  // namespace lapline::gl

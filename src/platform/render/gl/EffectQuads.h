#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Mat4.h"
#include "platform/render/gl/GlObjects.h"

namespace lapline::gl {

class GlStateCache;
struct FlatUniforms;
template <class Uniforms>
struct LinkedProgram;

// One corner of an effect's quad: where it is, where it lies across the shape (-1..1 each way;
// the "effects" program fades the colour out toward the rim) and its display colour with its
// opacity.
struct EffectVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// A fixed number of quads streamed each frame into one vertex buffer, drawn with one index
// buffer made once: the buffers are sized at init and never grow, and the corners are written
// into a vector kept from frame to frame, so a frame allocates nothing.
class EffectQuads {
 public:
  void init(int maxQuads);
  // The quads' corners, four each; fill at most maxQuads() before draw().
  std::vector<EffectVertex>& corners() { return corners_; }
  int maxQuads() const { return maxQuads_; }
  // Uploads the corners and draws them with the "effects" program seen through `viewProj`,
  // blended over the scene, depth tested and not written; the draw calls made (0 or 1).
  // Empties the corners.
  int draw(const LinkedProgram<FlatUniforms>& program, const Mat4& viewProj, GlStateCache& state);

 private:
  GlVertexArray vao_;
  GlBuffer vbo_, ibo_;
  std::vector<EffectVertex> corners_;
  int maxQuads_ = 0;
};

}  // namespace lapline::gl

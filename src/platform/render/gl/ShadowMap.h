#pragma once
#include <string>
#include <vector>

#include "platform/render/Mat4.h"
#include "platform/render/gl/Culling.h"
#include "platform/render/gl/GlObjects.h"

namespace lapline::gl {

struct DepthUniforms;
struct DrawItem;
struct FrameStats;
struct GpuMesh;
class FrameScene;
class GlStateCache;
class PieceSender;
template <class Uniforms>
struct LinkedProgram;

// The sun's shadow map: a depth texture over a fixed box of ground around the casters near
// the main camera, with the casters it was drawn from, so that a frame whose casters have not
// moved keeps the map drawn before. Owns its texture and frame buffer.
class ShadowMap {
 public:
  static constexpr int kSizePx = 1024;         // the map's side in texels unless RenderQuality asks for another
  static constexpr float kHalfSizeM = 24.0f;   // metres: the box reaches this far either side of its centre
  static constexpr float kReachM = 70.0f;      // metres: casters farther than this from the camera cast none
  static constexpr float kDepthM = 120.0f;     // metres: the light-space depth range of the box
  static constexpr float kDropM = 3.0f;        // metres: how far below a caster's bounds the ground under it may lie

  // Makes the texture and frame buffer; false with the reason.
  bool init(std::string& error);
  // The map's side in texels as it stands.
  int sizePx() const { return sizePx_; }

  // This frame's shadow for the main view seen from `camPos` through `view`: picks the
  // casters whose shadow can be seen, places the box, and draws the casters into the map
  // unless the map drawn last still shows them. Off (no shadow this frame) when nothing casts
  // or RenderQuality has no shadow; the map takes the side RenderQuality asks for first.
  void render(const FrameScene& scene, const Vector3& camPos, const Frustum& view, const GpuMesh* cube,
              const LinkedProgram<DepthUniforms>& depth, GlStateCache& state, PieceSender& pieces, FrameStats& stats);
  // No shadow this frame.
  void off() { on_ = false; }
  // The map no longer holds what it was drawn from (its casters' meshes may be gone).
  void forget() { drawn_ = false; }

  bool on() const { return on_; }
  const Mat4& matrix() const { return matrix_; }  // world to the map's clip space
  GLuint texture() const { return texture_.get(); }
  // Whether a shadow can fall on the item: inside the map's box and where some caster's
  // shadow reaches.
  bool falls(const DrawItem& item) const;
  // The screen rectangle (x, y, width, height in the viewport's pixels) of the part of a
  // receiver where shadows can fall, when that part is clearly smaller than the receiver; false
  // when the receiver is to be drawn whole (it lies inside that part, or the part reaches behind
  // the camera).
  bool screenRect(const DrawItem& item, const Mat4& vp, const GLint viewport[4], GLint rect[4]) const;

 private:
  struct Caster {
    const GpuMesh* mesh;
    Mat4 world;
  };
  bool stillHolds(const Mat4& vp) const;

  void resize(int px);

  GlTexture texture_;
  GlFramebuffer fbo_;
  int sizePx_ = kSizePx;
  bool on_ = false;
  Mat4 matrix_;
  Frustum box_{Mat4::identity()};  // the map's box, as a volume
  // What the map holds: each caster's mesh and pose when it was drawn, and the box.
  std::vector<Caster> drawnCasters_, casters_;
  Mat4 drawnMatrix_;
  bool drawn_ = false;
  // Where this frame's casters can put a shadow: their bounds stretched away from the sun down
  // to ground a little below them (world box). Nothing outside it needs the shadow taps.
  Vector3 reachMin_, reachMax_;
};

}  // namespace lapline::gl

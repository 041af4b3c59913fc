#pragma once
#include "platform/render/gl/EffectQuads.h"
#include "platform/render/gl/Particles.h"

namespace lapline {
class SkidMarks;
}

namespace lapline::gl {

// The skid marks' room: each segment a dark quad on the road, blended over it, depth tested and
// never written (the emitter lays it a few centimetres above the surface, so it never fights the
// road for the same depth). Drawn after the opaque scene and before the particles, so smoke
// drifts over the marks.
class SkidDecals {
 public:
  void init() { quads_.init(kMaxQuads); }
  void draw(const SkidMarks& marks, const EffectsView& view, Programs& programs, GlStateCache& state, FrameStats& stats);

  // Metres: marks farther from the camera than this are not drawn (a few pixels wide, in fog).
  static constexpr float kReach = 160.0f;

 private:
  static constexpr int kMaxQuads = 1024;
  EffectQuads quads_;
};

}  // namespace lapline::gl

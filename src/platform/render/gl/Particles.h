#pragma once
#include "platform/render/Mat4.h"
#include "platform/render/gl/EffectQuads.h"

namespace lapline {
class ParticleField;
}

namespace lapline::gl {

struct FrameStats;
class GlStateCache;
class Programs;

// What the effects' passes of one camera share: where it looks from, how it looks, the fog.
struct EffectsView {
  Mat4 viewProj;
  Vector3 camPos, camRight, camUp;
  float fogDensity;  // 1 / fog distance, as the lit surfaces fade
  float puffShade;   // 0..1: how much light the scene gives a puff of smoke (night is dim)
};

// The particles' room: smoke and dust puffs as soft billboards facing the camera, sparks as
// thin glowing streaks along their flight. Drawn after the opaque scene and the sky, before
// the image effects: depth tested against the scene, never written, blended over it, so a
// puff behind a car is hidden by it and the puffs never hide each other's edges.
class Particles {
 public:
  void init() { quads_.init(kMaxQuads); }
  void draw(const ParticleField& field, const EffectsView& view, Programs& programs, GlStateCache& state, FrameStats& stats);

 private:
  static constexpr int kMaxQuads = 512;
  EffectQuads quads_;
};

}  // namespace lapline::gl

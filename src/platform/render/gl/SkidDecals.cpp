/*
 * Turns the skid segments within reach of the camera into dark quads, faded by their own alpha and
 * by fog, then submits them together through the effects program.
 */
#include "platform/render/gl/SkidDecals.h"

#include <cmath>

#include "platform/render/SkidMarks.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/Renderer.h"

namespace lapline::gl {

void SkidDecals::draw(const SkidMarks& marks, const EffectsView& view, Programs& programs, GlStateCache& state,
                      FrameStats& stats) {
  if (marks.count() == 0) return;
  const auto* program = programs.effects();
  if (!program) return;
  // Tyre rubber: dark, a little warm, never pure black.
  constexpr float kR = 0.05f, kG = 0.045f, kB = 0.045f, kOpacity = 0.6f;
  std::vector<EffectVertex>& out = quads_.corners();
  for (int k = 0; k < marks.count(); ++k) {
    const SkidSegment& s = marks.newest(k);
    const float d = (s.to - view.camPos).magnitude();
    if (d > kReach) continue;
    const float fd = d * view.fogDensity;
    // Fog falls off with the squared distance: at density 0.01 and 100 m, fd is 1, so a mark of
    // alpha 1 drops from 0.6 to about 0.22.
    const float a = kOpacity * marks.alpha(k) * std::exp(-fd * fd);
    if (a < 0.004f) continue;
    // Corners go round the outline, so u is -1 along one edge and 1 along the other.
    const Vector3 p[4] = {s.from - s.fromSide, s.from + s.fromSide, s.to + s.toSide, s.to - s.toSide};
    const float u[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i) out.push_back({p[i].x, p[i].y, p[i].z, u[i], 0, kR, kG, kB, a});
  }
  stats.skidSegments += static_cast<int>(out.size() / 4);
  stats.drawCalls += quads_.draw(*program, view.viewProj, state);
}

}  // namespace lapline::gl

#include "platform/render/gl/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ParticleField.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/Renderer.h"

namespace lapline::gl {

namespace {
constexpr float kNearFade = 2.5f;  // m between a puff's edge and the camera over which it fades out
}  // namespace

void Particles::draw(const ParticleField& field, const EffectsView& view, Programs& programs, GlStateCache& state,
                     FrameStats& stats) {
  if (field.count() == 0) return;
  const auto* program = programs.effects();
  if (!program) return;
  std::vector<EffectVertex>& out = quads_.corners();
  auto corner = [&](const Vector3& p, float u, float v, const Color& c, float a) {
    out.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, a});
  };
  const int n = std::min(field.count(), quads_.maxQuads());
  for (int i = 0; i < n; ++i) {
    const Particle& p = field[i];
    const float d = (p.position - view.camPos).magnitude();
    const float fd = d * view.fogDensity;
    // A puff about to swallow the camera thins out: it would cover the screen (a software GL
    // blends every pixel of it) and show only as a grey veil.
    const float nearFade = p.look == Particle::Look::Puff ? std::clamp((d - p.size() * 0.5f) / kNearFade, 0.0f, 1.0f) : 1.0f;
    float a = p.alpha() * std::exp(-fd * fd) * nearFade;
    if (a < 0.004f || d < 0.3f) continue;  // faded, or in the camera's lens
    if (p.look == Particle::Look::Streak) {
      // From where it is back along its flight, as wide as a spark and long as its speed.
      Vector3 tail = p.position - p.velocity * 0.07f;
      Vector3 along = p.position - tail;
      if (along.sqrMagnitude() < 0.0025f) along = view.camUp * 0.05f, tail = p.position - along;
      Vector3 across = Vector3::cross(along, p.position - view.camPos);
      float m = across.magnitude();
      across = m > 1e-6f ? across * (p.size() * 0.5f / m) : view.camRight * (p.size() * 0.5f);
      corner(tail - across, -1, 0, p.color, a);
      corner(tail + across, 1, 0, p.color, a);
      corner(p.position + across, 1, 0, p.color, a);
      corner(p.position - across, -1, 0, p.color, a);
      continue;
    }
    const float h = p.size() * 0.5f;
    const Vector3 r = view.camRight * h, u = view.camUp * h;
    Color c = p.color;
    c.r *= view.puffShade, c.g *= view.puffShade, c.b *= view.puffShade;
    corner(p.position - r - u, -1, -1, c, a);
    corner(p.position + r - u, 1, -1, c, a);
    corner(p.position + r + u, 1, 1, c, a);
    corner(p.position - r + u, -1, 1, c, a);
  }
  stats.particles += static_cast<int>(out.size() / 4);
  stats.drawCalls += quads_.draw(*program, view.viewProj, state);
}

}  // namespace lapline::gl

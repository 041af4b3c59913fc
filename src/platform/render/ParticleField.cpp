/*
 * Ages, moves and fades particles in a fixed pool whose live ones fill the first count_ slots, a
 * run that emit() extends and step() closes up.
 */
#include "platform/render/ParticleField.h"

#include <algorithm>

namespace lapline {

float Particle::alpha() const {
  const float t = std::clamp(age / std::max(life, 1e-3f), 0.0f, 1.0f);
  if (look == Look::Streak) return color.a * std::min(1.0f, 2.0f * (1.0f - t));
  // A puff with color.a 1 at t = 0.05 gives 0.5 * 0.9025, about 0.45.
  const float in = std::min(1.0f, t * 10.0f);
  const float out = (1.0f - t) * (1.0f - t);
  return color.a * in * out;
}

void ParticleField::emit(const Particle& p) {
  ++emitted_;
  if (count_ < kCapacity) {
    pool_[static_cast<size_t>(count_++)] = p;
    return;
  }
  // Full: the oldest by the share of its life gone gives way.
  size_t oldest = 0;
  float most = -1;
  for (size_t i = 0; i < pool_.size(); ++i) {
    float gone = pool_[i].age / std::max(pool_[i].life, 1e-3f);
    if (gone > most) most = gone, oldest = i;
  }
  pool_[oldest] = p;
}

void ParticleField::step(float dt) {
  if (dt <= 0) return;
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Particle p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity.y -= p.gravity * dt;
    // The floor keeps a long step from reversing the velocity: drag 30 over 0.05 s would otherwise
    // give a factor of -0.5.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    pool_[static_cast<size_t>(kept++)] = p;
  }
  count_ = kept;
}

}  // namespace lapline

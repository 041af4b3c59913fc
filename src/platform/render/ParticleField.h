#pragma once
#include <array>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace lapline {

// One puff or spark in flight.
struct Particle {
  enum class Look : uint8_t {
    Puff,    // a soft round billboard (smoke, dust), lit by the scene
    Streak,  // a thin bright line along its velocity (a spark), glowing on its own
  };
  Vector3 position;  // m, world
  Vector3 velocity;  // m/s
  float age = 0, life = 1;        // s; it goes when age reaches life
  float size0 = 0.3f, size1 = 1;  // m across at birth and at the end of its life
  float gravity = 0;              // m/s² pulling it down (negative: it rises)
  float drag = 0;                 // 1/s: the share of its velocity the air takes each second
  Color color;                    // display colour; `a` is its opacity at birth
  Look look = Look::Puff;

  float size() const { return size0 + (size1 - size0) * (age / life); }
  // Opacity now: a puff swells in over its first tenth and fades out over the rest; a
  // spark stays bright and dims over its last half.
  float alpha() const;
};

// The effects' particles of one scene: a fixed pool, never allocated after it is made. A new
// particle when the pool is full takes the place of the oldest, so a long slide keeps its
// freshest smoke. Simulated on the CPU once a frame in game time (a paused race freezes it);
// it never touches physics.
class ParticleField {
 public:
  static constexpr int kCapacity = 512;

  // Adds a particle (age 0), replacing the oldest when all are in flight.
  void emit(const Particle& p);
  // Moves every particle on by `dt` seconds and lets go of those whose life is over.
  void step(float dt);
  void clear() { count_ = 0; }

  int count() const { return count_; }
  const Particle& operator[](int i) const { return pool_[static_cast<size_t>(i)]; }
  // Particles ever emitted (the tests' and the benchmark's figure).
  uint64_t emitted() const { return emitted_; }

 private:
  std::array<Particle, kCapacity> pool_{};
  int count_ = 0;
  uint64_t emitted_ = 0;
};

}  // namespace lapline

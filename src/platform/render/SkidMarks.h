#pragma once
#include <array>

#include "platform/core/Vector3.h"

namespace lapline {

// One piece of a tyre's mark: a quad on the ground from `from` to `to`, `fromSide` and
// `toSide` reaching from each end's middle to its right edge (half the tyre's width), lifted
// a little off the ground already so that it never fights the road for the same depth.
struct SkidSegment {
  Vector3 from, to, fromSide, toSide;
  float age = 0;       // s
  float strength = 1;  // 0..1: how dark it was laid (how hard the tyre slid)
};

// The skid marks of one scene: a ring of fixed size, the newest overwriting the oldest. A mark
// fades over kLifeSeconds of game time, and the oldest kFadeTail of a full ring fade out as the
// ring goes round, so a mark never vanishes at once when it is overwritten. Never allocated
// after it is made; never touches physics.
class SkidMarks {
 public:
  static constexpr int kCapacity = 1024;
  static constexpr float kLifeSeconds = 25.0f;
  static constexpr int kFadeTail = 128;

  void add(const SkidSegment& s);
  // Ages every segment by `dt` seconds and lets go of those older than kLifeSeconds.
  void step(float dt);
  void clear() { count_ = 0; }

  int count() const { return count_; }
  // The k-th newest segment (0 the newest, count() − 1 the oldest).
  const SkidSegment& newest(int k) const { return ring_[static_cast<size_t>(index(k))]; }
  // Its opacity, 0..1: its strength, less what its age and its place in the ring take.
  float alpha(int k) const;
  uint64_t laid() const { return laid_; }

 private:
  int index(int k) const { return ((head_ - 1 - k) % kCapacity + kCapacity) % kCapacity; }
  std::array<SkidSegment, kCapacity> ring_{};
  int head_ = 0;   // where the next one goes
  int count_ = 0;  // how many are kept, the newest before head_
  uint64_t laid_ = 0;
};

}  // namespace lapline

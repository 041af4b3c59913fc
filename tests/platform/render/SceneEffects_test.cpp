// The effects' pools: the skid marks' ring overwrites its oldest and fades with age and place,
// the particles' pool keeps its size and makes room by dropping the oldest.
#include <gtest/gtest.h>

#include "platform/render/ParticleField.h"
#include "platform/render/SkidMarks.h"

namespace lapline {
namespace {

SkidSegment segmentAt(float x) { return {{x, 0, 0}, {x + 0.5f, 0, 0}, {0, 0, 0.1f}, {0, 0, 0.1f}, 0, 1}; }

TEST(SkidMarks, TheRingOverwritesItsOldestAndKeepsItsSize) {
  SkidMarks marks;
  for (int i = 0; i < SkidMarks::kCapacity + 10; ++i) marks.add(segmentAt(float(i)));
  EXPECT_EQ(marks.count(), SkidMarks::kCapacity);
  EXPECT_EQ(marks.laid(), uint64_t(SkidMarks::kCapacity + 10));
  EXPECT_FLOAT_EQ(marks.newest(0).from.x, float(SkidMarks::kCapacity + 9));
  // The first ten went; the oldest kept is the eleventh.
  EXPECT_FLOAT_EQ(marks.newest(marks.count() - 1).from.x, 10.0f);
}

TEST(SkidMarks, AMarkFadesWithAgeAndGoesAtTheEndOfItsLife) {
  SkidMarks marks;
  marks.add(segmentAt(0));
  float last = marks.alpha(0);
  EXPECT_FLOAT_EQ(last, 1.0f);
  for (float t = 5; t < SkidMarks::kLifeSeconds; t += 5) {
    marks.step(5);
    EXPECT_LT(marks.alpha(0), last) << "at " << t << " s";
    last = marks.alpha(0);
  }
  marks.add(segmentAt(1));  // a fresh one beside the old
  EXPECT_FLOAT_EQ(marks.alpha(0), 1.0f);
  marks.step(SkidMarks::kLifeSeconds - 20);  // the old one's life is over, the new one's not
  ASSERT_EQ(marks.count(), 1);
  EXPECT_FLOAT_EQ(marks.newest(0).from.x, 1.0f);
  marks.step(20);
  EXPECT_EQ(marks.count(), 0);
}

TEST(SkidMarks, TheOldestOfAFullRingFadeOutBeforeTheyAreOverwritten) {
  SkidMarks marks;
  for (int i = 0; i < SkidMarks::kCapacity; ++i) marks.add(segmentAt(float(i)));
  EXPECT_FLOAT_EQ(marks.alpha(0), 1.0f);
  EXPECT_FLOAT_EQ(marks.alpha(SkidMarks::kCapacity - SkidMarks::kFadeTail), 1.0f);
  float oldest = marks.alpha(SkidMarks::kCapacity - 1);
  EXPECT_GT(oldest, 0.0f);
  EXPECT_LT(oldest, 0.02f) << "the next to go is all but gone";
  EXPECT_LT(marks.alpha(SkidMarks::kCapacity - SkidMarks::kFadeTail / 2), 0.6f);
}

TEST(ParticleField, APuffSwellsFadesAndGoesAtTheEndOfItsLife) {
  ParticleField f;
  Particle p;
  p.life = 1.0f;
  p.size0 = 0.5f;
  p.size1 = 2.5f;
  p.gravity = -1.0f;  // rises
  p.color = Color(1, 1, 1, 0.5f);
  f.emit(p);
  f.step(0.2f);
  ASSERT_EQ(f.count(), 1);
  const float early = f[0].alpha(), earlySize = f[0].size();
  f.step(0.5f);
  ASSERT_EQ(f.count(), 1);
  EXPECT_LT(f[0].alpha(), early);
  EXPECT_GT(f[0].size(), earlySize);
  EXPECT_GT(f[0].position.y, 0.0f);
  EXPECT_LE(early, 0.5f);
  f.step(0.31f);
  EXPECT_EQ(f.count(), 0);
}

TEST(ParticleField, AFullPoolMakesRoomByDroppingTheOldest) {
  ParticleField f;
  Particle old;
  old.life = 10.0f;
  old.color.a = 0.25f;
  f.emit(old);
  f.step(5.0f);  // half its life gone
  Particle young;
  young.life = 10.0f;
  for (int i = 1; i < ParticleField::kCapacity; ++i) f.emit(young);
  ASSERT_EQ(f.count(), ParticleField::kCapacity);
  Particle spark;
  spark.look = Particle::Look::Streak;
  f.emit(spark);
  EXPECT_EQ(f.count(), ParticleField::kCapacity);
  int streaks = 0, olds = 0;
  for (int i = 0; i < f.count(); ++i) {
    streaks += f[i].look == Particle::Look::Streak;
    olds += f[i].color.a == 0.25f;
  }
  EXPECT_EQ(streaks, 1);
  EXPECT_EQ(olds, 0) << "the oldest gave way";
}

}  // namespace
}  // namespace lapline

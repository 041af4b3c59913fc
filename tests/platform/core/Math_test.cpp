#include <gtest/gtest.h>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"

using namespace lapline;

namespace {
void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Mathf, SmoothStepAndClampedLerp) {
  struct Row { float from, to, t, want; };
  const Row rows[] = {
      {0, 10, 0.5f, 5.0f},      // s = 0.5 at the middle
      {0, 10, 0.25f, 1.5625f},  // s = 3/16 − 2/64 = 0.15625
      {2, 4, -1.0f, 2.0f},      // t clamped below
      {2, 4, 3.0f, 4.0f},       // t clamped above
  };
  for (auto& r : rows) EXPECT_NEAR(Mathf::smoothStep(r.from, r.to, r.t), r.want, 1e-5f) << r.t;
  EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, 0.3f), 3.0f);
}

TEST(Mathf, DeltaAngleIsShortestInHalfOpenRange) {
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(0, 180), 180);   // +180 belongs to the range
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(180, 0), 180);   // and −180 does not
}

TEST(Mathf, SmoothDampAngleMatchesHandComputedSpring) {
  // smoothTime 0.5: ω = 4, dt 0.1: x = 0.4, e = 1 / (1 + 0.4 + 0.0768 + 0.01504) = 0.670313
  // change = 0 − 90 = −90, temp = (0 + 4·−90)·0.1 = −36
  // velocity = (0 − 4·−36)·e = 96.525; output = 90 + (−90 − 36)·e = 5.5406
  float v = 0;
  float out = Mathf::smoothDampAngle(0, 90, v, 0.5f, 0.1f);
  EXPECT_NEAR(out, 5.5406f, 1e-3f);
  EXPECT_NEAR(v, 96.525f, 1e-2f);
  // Toward 350 from 10 goes the short way, down through 0.
  float v2 = 0;
  EXPECT_LT(Mathf::smoothDampAngle(10, 350, v2, 0.5f, 0.1f), 10.0f);
}

TEST(Quaternion, EulerConventions) {
  // Yaw +90 turns +Z toward +X; pitch +90 turns +Z toward −Y; roll +90 turns +X toward +Y.
  expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  expectNear(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Roll, then pitch, then yaw.
  Quaternion q = Quaternion::euler(30, 45, 60);
  Quaternion manual = Quaternion::angleAxis(45, Vector3::up()) * Quaternion::angleAxis(30, Vector3::right()) *
                      Quaternion::angleAxis(60, Vector3::forward());
  EXPECT_NEAR(Quaternion::angle(q, manual), 0.0f, 1e-3f);
  expectNear(q.eulerAngles(), {30, 45, 60}, 1e-2f);
  expectNear(Quaternion::euler(-10, 200, 0).eulerAngles(), {350, 200, 0}, 1e-2f);
}

TEST(Quaternion, LookRotationAndInterpolation) {
  Quaternion q = Quaternion::lookRotation({1, 0, 0});
  expectNear(q * Vector3::forward(), {1, 0, 0});
  expectNear(q * Vector3::up(), {0, 1, 0});
  expectNear(q.eulerAngles(), {0, 90, 0}, 1e-2f);
  Quaternion a = Quaternion::euler(0, 0, 0), b = Quaternion::euler(0, 90, 0);
  expectNear(Quaternion::slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-2f);
  expectNear(Quaternion::nlerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-2f);
  expectNear(Quaternion::slerp(a, b, 2.0f).eulerAngles(), {0, 90, 0}, 1e-2f);  // t clamped
  EXPECT_NEAR(Quaternion::angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Mathf::atan2(1, 1) * Mathf::Rad2Deg, 45.0f, 1e-4f);
}

/*
 * Wrapping, easing and spring functions. The angle versions reduce to the plain ones by way of
 * deltaAngle, which is built on repeat.
 */
#include "platform/core/Mathf.h"

namespace lapline::Mathf {

float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  float s = 3.0f * t * t - 2.0f * t * t * t;
  return to * s + from * (1.0f - s);
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 10 to 350 repeat gives 340, which becomes -20: the short way round.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // Keeps omega finite when smoothTime is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // True when the step crossed the target; it then lands there with no velocity left.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0.0f;
  }
  return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // The target is restated near current, so 350 to 10 heads for 370 and the result isn't wrapped.
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, deltaTime);
}

}  // namespace lapline::Mathf

#pragma once
#include <cstdint>

namespace lapline {

// The game's clocks. Game time is integer microseconds, advanced each frame by the real frame
// duration × the time scale as it stood when the frame began. The engine alone advances it.
class Time {
 public:
  static constexpr int64_t kPhysicsStepUs = 20'000;
  static constexpr int64_t kMaxRealFrameUs = 333'333;  // a real frame counts at most 1/3 s
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  // Game seconds of this frame (real duration × scale).
  static float frameTime() { return static_cast<float>(frameUs_) * 1e-6f; }
  // Real seconds of this frame, unscaled.
  static float realFrameTime() { return static_cast<float>(realFrameUs_) * 1e-6f; }
  static float physicsStepTime() { return static_cast<float>(kPhysicsStepUs) * 1e-6f; }
  // This frame's durations in whole microseconds, as the clocks counted them.
  static int64_t frameUs() { return frameUs_; }
  static int64_t realFrameUs() { return realFrameUs_; }
  // Game time since the process started, seconds and microseconds.
  static double time() { return static_cast<double>(gameUs_) * 1e-6; }
  static int64_t timeUs() { return gameUs_; }
  static double realTime() { return static_cast<double>(realUs_) * 1e-6; }
  static uint64_t frameCount() { return frame_; }

  // Process-wide; survives scene loads.
  static float timeScale() { return scale_; }
  static void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }

  static int targetFrameRate() { return targetFps_; }
  static void setTargetFrameRate(int fps) { targetFps_ = fps; }

  // Engine only: begins a frame of the given real duration (seconds). Returns the game
  // microseconds the frame added.
  static int64_t beginFrame(double realSeconds);
  // Engine only: begins a frame whose durations are given exactly (a recorded frame played
  // back), whatever the scale.
  static int64_t beginFrameExact(int64_t realUs, int64_t gameUs);
  // Tests only: back to process start.
  static void reset();

 private:
  static inline int64_t gameUs_ = 0, realUs_ = 0, frameUs_ = 0, realFrameUs_ = 0;
  static inline double gameSec_ = 0, realSec_ = 0;  // exact sums, rounded into the µs clocks
  static inline float scale_ = 1.0f;
  static inline uint64_t frame_ = 0;
  static inline int targetFps_ = -1;
};

}  // namespace lapline

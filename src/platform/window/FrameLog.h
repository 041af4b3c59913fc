#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl/GlWork.h"

namespace lapline {

class Scene;

// Writes a line to stderr for each frame slower than a threshold, with what it spent its time
// on and what the renderer built in it, to find the causes of hitches:
//   frame 1834 in Track1, 28.41 s into the scene: 94.2 ms (events 0.1, engine 3.1, present 9.0,
//   picture 80.0, layers 2.0, send 0.1); built in the frame: 1 program; ahead: 0 programs,
//   0 stored programs; 0 models; 0 targets
// On with `--frame-log MS` in the window, or LAPLINE_FRAME_LOG=MS for any run that draws.
class FrameLog {
 public:
  // Off for a threshold of 0 or less.
  explicit FrameLog(double thresholdMs = 0) : thresholdMs_(thresholdMs) {}
  // LAPLINE_FRAME_LOG's milliseconds, 0 when it is not set or not a positive number.
  static double thresholdFromEnvironment();

  bool on() const { return thresholdMs_ > 0; }
  void begin();
  // The phase that ends now (a fixed text, kept by pointer).
  void phase(const char* name);
  // Ends the frame; writes its line when it took longer than the threshold. Returns its length
  // in milliseconds (0 when off).
  double end(const Scene* scene);
  // Frames over the threshold after a scene's first second, over the whole run.
  int slowFramesAfterFirstSecond() const { return slowAfterFirstSecond_; }
  // One line on every frame of the run: how many, the median, the 99th percentile and the
  // worst after a scene's first second (milliseconds, to the next whole one for the first two).
  std::string summary() const;

 private:
  using Clock = std::chrono::steady_clock;
  double thresholdMs_;
  Clock::time_point start_, last_, sceneStart_;
  std::vector<std::pair<const char*, double>> phases_;
  gl::GlWork before_;
  uint64_t frame_ = 0, sceneSerial_ = 0;
  int slowAfterFirstSecond_ = 0;
  double worstAfterFirstSecond_ = 0;
  // Frames by their length in whole milliseconds (the last holds every longer one): a fixed
  // size, however long the session.
  std::array<uint32_t, 1001> byMs_{};
};

}  // namespace lapline

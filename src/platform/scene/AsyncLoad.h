#pragma once

namespace lapline {

// The engine's handle of a scene load that runs over several frames. The engine switches to the
// new scene as soon as it has loaded; isDone() is true from then on (or when the load failed).
class AsyncLoad {
 public:
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  // 0 while waiting, 0.5 once the file is read, 1 once the scene is switched.
  float progress() const { return progress_; }

 private:
  friend class Engine;
  int buildIndex_ = -1;
  int stage_ = 0;
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0.0f;
};

}  // namespace lapline

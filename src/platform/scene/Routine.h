#pragma once
#include <functional>

namespace lapline {

// A resumable routine: the engine calls step() once per frame while its object is active,
// until step() returns false. Keep the routine's state in members between steps.
class Routine {
 public:
  virtual ~Routine() = default;
  virtual bool step() = 0;
};

// A routine from a lambda, for small cases.
class LambdaRoutine : public Routine {
 public:
  explicit LambdaRoutine(std::function<bool()> f) : f_(std::move(f)) {}
  bool step() override { return f_(); }

 private:
  std::function<bool()> f_;
};

}  // namespace lapline

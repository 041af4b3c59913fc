#pragma once
#include <string>
#include <vector>

namespace lapline {

// A sound in memory: mono samples, −1 … 1, at `rate` samples a second.
struct AudioClip {
  std::string name;
  std::vector<float> samples;
  int rate = 48000;
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

}  // namespace lapline

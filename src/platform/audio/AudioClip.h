#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Song.h"

namespace lapline {

// A sound: mono samples, −1 … 1, at `rate` samples a second; or a song, whose samples are
// worked out as they are played.
struct AudioClip {
  std::string name;
  std::vector<float> samples;
  int rate = 48000;
  std::shared_ptr<const Song> song = nullptr;  // when set, the clip's sound (samples stay empty)

  size_t frames() const { return song ? static_cast<size_t>(song->frames()) : samples.size(); }
  float sample(size_t i) const { return song ? song->at(static_cast<int64_t>(i)) : samples[i]; }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

}  // namespace lapline

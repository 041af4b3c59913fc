#pragma once
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace lapline {

// The player's best lap on a track as the ghost car drives it: the car's pose at every physics
// step of the lap, from the step the lap began to the step it ended. Kept per track under
// <data>/replays/ghost-T<track>.lapghost, written when a lap beats the track's best lap.
// On disk (little-endian): "LAPLINE-GHOST", a format number, the track, the lap's steps, the
// poses (position x y z, rotation x y z w, floats), and a 64-bit FNV-1a sum; anything else is
// refused whole.
struct GhostLap {
  static constexpr uint16_t kFormat = 1;
  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };
  int32_t track = 0;
  std::vector<Pose> poses;  // poses.size() - 1 steps long

  int steps() const { return poses.empty() ? 0 : static_cast<int>(poses.size()) - 1; }

  std::string encode() const;
  std::string decode(const std::string& bytes);  // empty, or what is wrong
  std::string load(const std::string& path);     // empty, or an error naming the file
  std::string save(const std::string& path) const;
  static std::string fileFor(int track);         // under the data folder
};

}  // namespace lapline

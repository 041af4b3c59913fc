#pragma once
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

// How much road lies each side of a driving line through points (waypoints), so a driver that
// moves off its line to pass or to make room never chooses a line off the road. Across the line
// at a point (square to the way through its neighbours) rays straight down find where the
// scene's "Road" layer ends, in 0.5 m steps, each point probed once, the first time it is asked.
// Where the scene has no "Road" layer, or no road lies under the line itself, the room is unknown
// and limits nothing.
class RoadRoom {
 public:
  static constexpr float kCarHalfWidth = 1.1f;  // m from a car's middle to its side, with a margin

  struct Side {
    float left = 0, right = 0;  // m of road from the line to its edge
    bool probed = false, known = false;
  };
  void reset(size_t points) { room_.assign(points, Side{}); }
  // The room at point i (taken round the loop) of `points`, probed out to `widest` m.
  const Side& at(const std::vector<Handle<SceneObject>>& points, int i, float widest);
  // The offsets (m, right +) that keep a car `halfWidth` wide each side on the road at points i
  // and i + 1 (0 always allowed); [-inf, inf] where the room is unknown.
  void range(const std::vector<Handle<SceneObject>>& points, int i, float widest, float halfWidth, float& lo,
             float& hi);

 private:
  std::vector<Side> room_;
};

}  // namespace lapline

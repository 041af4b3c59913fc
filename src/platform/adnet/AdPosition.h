#pragma once

namespace lapline {

// Where a banner sits on the screen, as the AdMob client numbers its relative positions.
enum class AdPosition : int {
  TopLeft = 1,
  TopCenter = 2,
  TopRight = 3,
  MiddleLeft = 4,
  Center = 5,
  MiddleRight = 6,
  BottomLeft = 7,
  BottomCenter = 8,
  BottomRight = 9,
};

}  // namespace lapline

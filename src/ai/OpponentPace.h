#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// On an opponent's car, beside its AI car controller: on its first frame (before the countdown
// releases the car) scales the driver's planning by the stored difficulty's pace for this
// track (`DifficultyCurve`): the speed it wants on a straight and the corner speeds it plans
// (the sideways grip it dares goes with the square of the pace, so every corner's speed scales
// with the pace itself). The car, its engine, tyres and brakes stay as they are: a slower
// opponent drives more carefully, it never gets a car that can do more.
class OpponentPace : public Behaviour {
 public:
  float appliedPace = 1;  // the pace applied on the first frame (1 until then)

  void onFirstFrame() override;
};

}  // namespace lapline

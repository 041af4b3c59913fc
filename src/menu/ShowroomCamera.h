#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The menu camera's place for each screen: on the menu's screens the car stands to the right,
// clear of the mode cards on the left; in the garage it stands in the middle, a little nearer.
// The camera glides between the two in real time (the menu may be paused), and jumps to its
// place on the first frame so the menu never opens mid-glide.
class ShowroomCamera : public Behaviour {
 public:
  Ref<SceneObject> garagePanel;  // while it is on, the garage place
  Vector3 menuPosition{2.2f, 1.45f, 6.0f};
  Vector3 menuRotation{9, 180, 0};  // Euler degrees
  Vector3 garagePosition{0.7f, 1.35f, 5.6f};
  Vector3 garageRotation{9, 180, 0};
  float glideSeconds = 0.3f;  // about two thirds of the way in this time

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void moveToward(float part);
};

}  // namespace lapline

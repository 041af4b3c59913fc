#pragma once
#include <cstdint>

#include "platform/physics/Physics.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace lapline {

// Off-road detection on the player's car: a ray straight down tells road from the rest. Off the
// road a caution sign runs down over a grace period, then penalty time accrues and shows. The
// penalty is displayed only; it never changes the outcome. On its first frame it also applies
// the stored control scheme to the vehicle package's steering settings.
class GroundDetection : public Behaviour {
 public:
  Ref<SceneObject> rayObject;     // the ray starts here and runs along its local down axis
  bool onRoad = true;             // road state of the latest ray that hit something
  float roadDetectLimit = 3.0f;   // grace period off the road, seconds (> 0)
  float roadDetectTimer = 0.0f;   // grace left, seconds
  float penaltyTime = 0.0f;       // accumulated penalty, seconds
  Ref<Image> cautionImg;          // fill shows the grace left
  Ref<SceneObject> penaltyTextObject;  // holds the penalty text; hidden at the start
  Ref<SceneObject> penaltyText;        // HUD text: the running penalty
  Ref<SceneObject> EndGamePenaltytTimer;  // end panels' text: the final penalty
  RaycastHit hit;                 // the latest ray's result

  static constexpr float kRayLength = 100.0f;
  static constexpr float kCautionShowsFor = 5.0f;  // game seconds after the last off-road frame

  void onFirstFrame() override;
  void onFrame() override;
  void DetectTimer();
  void CastRay();
  void PenaltytimeCheck();
  // Hides the caution sign.
  void StopCaution();
  // The delayed call every off-road frame schedules: StopCaution once 5 s of game time have
  // passed since the last off-road frame. The earlier ones, falling due while the car is still
  // off the road (or left it again), leave the sign up.
  void CautionTimeout();
  // A car put back by its CarRecovery (the player's reset, or the stuck or flipped rule) is
  // judged where it now stands before this frame's timer runs: put back on the road, the
  // caution sign and the penalty text go at once and no more penalty accrues.
  void AfterRecovery();

  // Whether a collider's object counts as road: "ROAD" in its name, else "Road" in its tag.
  static bool isRoad(const SceneObject& o);
  // Sets the vehicle package's wheel and tilt flags from a "Control" value (1 wheel, 2 buttons,
  // anything else tilt).
  static void applyControlScheme(int control);

 private:
  int64_t lastOffRoadUs_ = INT64_MIN / 2;  // game time of the latest off-road frame
  int seenRecoveries_ = -1;                // the car's recoveries count last frame; -1 before
};

}  // namespace lapline

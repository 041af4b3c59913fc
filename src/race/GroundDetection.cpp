/*
 * Each frame runs in a fixed order: recovery check, off-road timer, fresh ray, then the end
 * panels' penalty. The timer thus acts on the road state left by the previous frame's ray, except
 * after a recovery, when the ray is cast early. Off the road the grace drains before penalty time
 * grows, and delayed calls later take the caution sign down.
 */
#include "race/GroundDetection.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/EditorDraw.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/ui/TextSlot.h"
#include "platform/vehicle/CarRecovery.h"
#include "platform/vehicle/VehicleSettings.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceText.h"

namespace lapline {

// Both searches are case-sensitive substring matches: an object named "ROAD_02" counts by its
// name, while "Road_02" needs a tag containing "Road".
bool GroundDetection::isRoad(const SceneObject& o) {
  if (o.name().find("ROAD") != std::string::npos) return true;
  return o.tag().find("Road") != std::string::npos;
}

void GroundDetection::applyControlScheme(int control) {
  VehicleSettings::useSteeringWheel = control == 1;
  VehicleSettings::useTilt = control != 1 && control != 2;
}

void GroundDetection::onFirstFrame() {
  penaltyTextObject.get()->setActive(false);
  applyControlScheme(Store::getInt("Control"));
}

void GroundDetection::onFrame() {
  AfterRecovery();
  DetectTimer();
  CastRay();
  PenaltytimeCheck();
}

void GroundDetection::DetectTimer() {
  const float dt = Time::frameTime();
  // Back on the road the whole grace returns at once, but penaltyTime is kept, so a later
  // excursion adds to it.
  if (onRoad) {
    penaltyTextObject.get()->setActive(false);
    roadDetectTimer = roadDetectLimit;
  } else {
    Image* caution = cautionImg.get();
    caution->gameObject().setActive(true);
    lastOffRoadUs_ = Time::timeUs();
    callAfter("CautionTimeout", kCautionShowsFor);
    roadDetectTimer -= dt;
    caution->setFillAmount(roadDetectTimer);
    if (roadDetectTimer <= 0.0f) {
      SceneObject* holder = penaltyTextObject.get();
      if (!holder->activeSelf()) holder->setActive(true);
      penaltyTime += dt;
      TextSlot::write(penaltyText, RaceText::penalty(penaltyTime));
    }
  }
  // Once the grace is used up this cancels the subtraction above, so the timer holds the value
  // it first reached at or below zero.
  if (roadDetectTimer <= 0.0f) roadDetectTimer += dt;
}

void GroundDetection::CastRay() {
  const Transform& from = rayObject.get()->transform();
  const Vector3 origin = from.position();
  const Vector3 direction = -from.up();
  // A ray that hits nothing leaves onRoad as it was, so a car above a gap keeps its last road
  // state.
  if (Physics::raycast(origin, direction, kRayLength, Physics::kDefaultRaycastLayers, hit)) onRoad = isRoad(hit.collider->gameObject());
  EditorDraw::ray(origin, direction * kRayLength, Color(0, 1, 0, 1), 100.0f);
}

void GroundDetection::PenaltytimeCheck() {
  if (CheckpointsLaps::totalLaps == CheckpointsLaps::completedLaps)
    TextSlot::write(EndGamePenaltytTimer, RaceText::penalty(penaltyTime));
}

void GroundDetection::StopCaution() { cautionImg.get()->gameObject().setActive(false); }

void GroundDetection::CautionTimeout() {
  // A call scheduled at 8 s falls due at 13 s; if the car was last off the road at 10 s, only 3 s
  // have passed and the sign stays.
  if (Time::timeUs() - lastOffRoadUs_ < std::llround(static_cast<double>(kCautionShowsFor) * 1e6)) return;
  StopCaution();
}

void GroundDetection::AfterRecovery() {
  // The car's recovery: on this object, or on the car that carries the ray point.
  const CarRecovery* recovery = gameObject().getComponent<CarRecovery>();
  for (SceneObject* o = rayObject.tryGet(); o && !recovery; o = o->parent()) recovery = o->getComponent<CarRecovery>();
  if (!recovery) return;
  // The first count seen is only a baseline, hence the test against -1; after that, a change from
  // 2 to 3 means the car was put back.
  bool putBack = seenRecoveries_ >= 0 && recovery->recoveries != seenRecoveries_;
  seenRecoveries_ = recovery->recoveries;
  if (!putBack) return;
  // Without this early ray DetectTimer would still judge the car by where it stood before the
  // recovery.
  CastRay();
  if (!onRoad) return;
  StopCaution();
  penaltyTextObject.get()->setActive(false);
  // This lies far enough back for calls still pending to pass the timeout test, and halving the
  // minimum keeps the subtraction there from overflowing.
  lastOffRoadUs_ = INT64_MIN / 2;
}

LAPLINE_REGISTER_TYPE(GroundDetection) {
  type.field("rayObject", &GroundDetection::rayObject)
      .field("onRoad", &GroundDetection::onRoad)
      .field("roadDetectLimit", &GroundDetection::roadDetectLimit)
      .field("roadDetectTimer", &GroundDetection::roadDetectTimer)
      .field("penaltyTime", &GroundDetection::penaltyTime)
      .field("cautionImg", &GroundDetection::cautionImg)
      .field("penaltyTextObject", &GroundDetection::penaltyTextObject)
      .field("penaltyText", &GroundDetection::penaltyText)
      .field("EndGamePenaltytTimer", &GroundDetection::EndGamePenaltytTimer)
      .op("DetectTimer", &GroundDetection::DetectTimer)
      .op("CastRay", &GroundDetection::CastRay)
      .op("PenaltytimeCheck", &GroundDetection::PenaltytimeCheck)
      .op("StopCaution", &GroundDetection::StopCaution)
      .op("CautionTimeout", &GroundDetection::CautionTimeout);
}

}  // namespace lapline

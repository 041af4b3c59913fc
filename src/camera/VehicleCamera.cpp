/*
 * Poses the race camera once per late frame: onLateFrame measures the distance from the trackside
 * spot to the car, sets the blurs, then hands the frame to one of three view methods chosen by
 * Switch. The distance and the reached flag are kept up in every view, but after the first frame a
 * new spot is placed only while the trackside view shows. The views ease from the object's current
 * transform, so a switch of view starts from the pose the last one left. A missing car, HUD state
 * or component raises MissingReference.
 */
#include "camera/VehicleCamera.h"

#include <string>

#include "ai/AIControl.h"
#include "ai/AINode.h"
#include "ai/AIVehicle.h"
#include "platform/core/GameError.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "platform/vehiclegame/RaceHudState.h"

namespace lapline {
namespace {

// Looks the component up on each call and turns a null result into an error that names the
// object's path, so callers use the reference without a check.
template <class T>
T& required(const Component& self, const char* what) {
  T* c = self.getComponent<T>();
  if (!c) throw MissingReference(std::string("VehicleCamera on ") + self.gameObject().path() + ": no " + what);
  return *c;
}

DrivableCar& playerCar() {
  DrivableCar* car = AIControl::CurrentVehicle.get();
  if (!car) throw MissingReference("AIControl.CurrentVehicle: no player's car");
  return *car;
}

RaceHudState& hudState() {
  RaceHudState* hud = RaceHudState::current();
  if (!hud) throw MissingReference("RaceHudState: the scene has no race HUD state");
  return *hud;
}

}  // namespace

Camera& VehicleCamera::camera() const { return required<Camera>(*this, "Camera"); }

void VehicleCamera::onCreate() {
  manage.set(this);
  // Gives the spot a defined position until onFirstFrame places the first real one.
  farCameraPosition = transform().position();
}

void VehicleCamera::onFirstFrame() {
  AIControl* manager = AIControl::manage.get();
  if (!manager) throw MissingReference("AIControl.manage: the scene has no race manager");
  // The first spot is 5 to 10 units up, lower than the 10 to 15 of later ones, and needs the race
  // manager's first node to be set.
  placeSpot(*manager->firstAINode.get(), 5.0f, 10.0f);
  farCameraView = true;
}

size_t VehicleCamera::viewCount(const DrivableCar& car) const { return car.cameraView.anchorCount(); }

void VehicleCamera::onLateFrame() {
  RaceHudState& hud = hudState();
  // Written every frame, so once the race is finished CameraSwitch() has no lasting effect. With
  // five or more anchors 4 is an anchor view; with four or fewer it falls through to the trackside
  // view.
  if (hud.gameFinished) Switch = 4;
  const SceneObject& car = *target.get();
  farDistance = Vector3::distance(farCameraPosition, car.transform().position());
  // The gap between the two limits stops the flag from flickering: at 90 it clears, at 110 it
  // keeps its value, and beyond 120 the trackside view may place a new spot.
  if (farDistance < kSpotReached && farCameraView) farCameraView = false;
  required<BlurEffect>(*this, "BlurEffect").setEnabled(hud.gamePaused);
  DrivableCar& drivable = playerCar();
  motionBlur(drivable.shifting || hud.driftAmount > 25);

  Camera& cam = camera();
  if (Switch == -1) chaseView(car, drivable, cam);
  else if (Switch < static_cast<int>(viewCount(drivable))) fixedView(cam);
  else tracksideView(car, drivable, cam);
}

void VehicleCamera::motionBlur(bool strong) {
  MotionBlur& blur = required<MotionBlur>(*this, "MotionBlur");
  const float dt = Time::frameTime();
  // The blur builds up five times as fast as it fades: at a dt of 0.02 one step goes from 0 to
  // 0.05, while a fading step goes from 0.5 to 0.49.
  blur.blurAmount = strong ? Mathf::lerp(blur.blurAmount, 0.5f, 5.0f * dt) : Mathf::lerp(blur.blurAmount, 0.0f, dt);
}

void VehicleCamera::chaseView(const SceneObject& car, const DrivableCar& drivable, Camera& cam) {
  const float dt = Time::frameTime();
  RenderSettings::flareStrength = 0.3f;
  // Speed widens the view: 100 gives 70 degrees, and 300 or more stays at 90.
  cam.fieldOfView = Mathf::clamp(drivable.speed / 10.0f + 60.0f, 60.0f, 90.0f);
  // Must be set before AdjustLineOfSight() runs, which takes it as the ray's length and as its
  // result when nothing is hit.
  currentDistance = distance;
  Transform& t = transform();
  const Vector3 mine = t.eulerAngles();
  const Vector3 carAngles = car.transform().eulerAngles();
  // The velocity components carry the turning speed from one frame to the next, so they must not
  // be reset between calls; velocity.y also feeds the sideways swing below.
  const float yaw = Mathf::smoothDampAngle(mine.y, carAngles.y, velocity.y, smooth, dt);
  const float pitch = Mathf::smoothDampAngle(mine.x, carAngles.x + angle, velocity.x, smooth, dt);
  const float roll = AccelerationAngle();
  // The new rotation has to be in place before the direction is computed, since that reads it back
  // from the transform.
  t.setEulerAngles({pitch, yaw, roll});
  // At a steady yaw speed of 90 degrees per second this settles at 90, which makes the sideways
  // part 0.3, or 1.5 units at a distance of 5.
  Xsmooth = Mathf::lerp(Xsmooth, velocity.y, 10.0f * dt);
  // Backward along the view axis, swung sideways in turns; deliberately not normalised.
  const Vector3 direction = t.rotation() * Vector3{Xsmooth / 300.0f, 0.0f, -1.0f};
  const Vector3 pivot = car.transform().position() + Vector3{0.0f, height, 0.0f};
  t.setPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}

float VehicleCamera::AdjustLineOfSight(const Vector3& from, const Vector3& direction) {
  RaycastHit hit;
  if (Physics::raycast(from, direction, currentDistance, lineOfSightMask, hit)) return hit.distance;
  return currentDistance;
}

float VehicleCamera::AccelerationAngle() {
  zAngleAmount = Mathf::clamp(zAngleAmount, -45.0f, 45.0f);
  // The target is -70 times the tilt: a tilt of 0.5 aims at -35, and from 0 at a dt of 0.02 the
  // first step gives -1.4. As the clamp works on the old value, the result can pass 45 by one
  // step.
  zAngleAmount = Mathf::lerp(zAngleAmount, -70.0f * Input::acceleration().x, 2.0f * Time::frameTime());
  return zAngleAmount;
}

void VehicleCamera::fixedView(Camera& cam) {
  RenderSettings::flareStrength = 0.3f;
  cam.fieldOfView = 60.0f;
  const size_t i = static_cast<size_t>(Switch);
  // onLateFrame chose this view by the car's own anchor count, so the list held here is checked
  // separately. A Switch below -1 becomes a huge index in the cast and is caught here too.
  if (!cameraSwitchView || i >= cameraSwitchView->size())
    throw MissingReference("VehicleCamera: no view anchor " + std::to_string(i) + " in cameraSwitchView");
  const Transform& anchor = (*cameraSwitchView)[i].get()->transform();
  Transform& t = transform();
  t.setPosition(anchor.position());
  // The position jumps to the anchor at once while the rotation is eased, so the camera moves
  // rigidly with the car but turns softly.
  t.setRotation(Quaternion::nlerp(t.rotation(), anchor.rotation(), 5.0f * Time::frameTime()));
}

// The spot stays until the car has come within 100 of it and then left it 120 behind; only
// then, and only while this view shows, the next one goes six nodes ahead of the car.
void VehicleCamera::tracksideView(const SceneObject& car, const DrivableCar& drivable, Camera& cam) {
  if (farDistance > kSpotLeft && !farCameraView) {
    auto* driver = dynamic_cast<AIVehicle*>(drivable.aiVehicle());
    if (!driver) throw MissingReference("VehicleCamera: the player's car has no AIVehicle");
    placeSpot(*driver->nextNode.get(), 10.0f, 15.0f);
    // Blocks further placing until the car has come within 100 of the new spot; without it a spot
    // placed more than 120 away would be replaced on the next frame.
    farCameraView = true;
  }
  RenderSettings::flareStrength = 0.0f;
  // Zooms in as the car gets farther away: 50 degrees at 0, 30 at 40, and 10 from 80 on.
  cam.fieldOfView = Mathf::clamp(50.0f - 0.5f * farDistance, 10.0f, 120.0f);
  Transform& t = transform();
  const Quaternion look = Quaternion::lookRotation(car.transform().position() - t.position(), Vector3::up());
  t.setPosition(farCameraPosition);
  t.setRotation(Quaternion::slerp(t.rotation(), look, 15.0f * Time::frameTime()));
}

// Follows nextNode six times, so the start node and the five after it each need an AINode; the
// last one only lends its position. The spot is then scattered by up to 5 units in x and z.
void VehicleCamera::placeSpot(SceneObject& start, float low, float high) {
  SceneObject* node = &start;
  for (int i = 0; i < kSpotNodesAhead; ++i) {
    AINode* link = AINode::of(node);
    if (!link) throw MissingReference("VehicleCamera: node " + node->path() + " has no AINode");
    node = link->nextNode.get();
  }
  const float x = Random::range(-5.0f, 5.0f);
  const float y = Random::range(low, high);
  const float z = Random::range(-5.0f, 5.0f);
  farCameraPosition = node->transform().position() + Vector3{x, y, z};
}

void VehicleCamera::CameraSwitch() {
  ++Switch;
  const DrivableCar* car = AIControl::CurrentVehicle.get();
  const int n = car ? static_cast<int>(viewCount(*car)) : 0;
  // With three anchors the values run -1, 0, 1, 2, 3 and back to -1. Without a car the count is 0,
  // so they alternate between -1 and 0.
  if (Switch > n) Switch = -1;
}

LAPLINE_REGISTER_TYPE(VehicleCamera) {
  type.field("smooth", &VehicleCamera::smooth)
      .field("distance", &VehicleCamera::distance)
      .field("height", &VehicleCamera::height)
      .field("angle", &VehicleCamera::angle)
      .field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
      .field("target", &VehicleCamera::target)
      .field("cameraSwitchView", &VehicleCamera::cameraSwitchView)
      .field("farCameraView", &VehicleCamera::farCameraView)
      .field("farCameraPosition", &VehicleCamera::farCameraPosition)
      .field("velocity", &VehicleCamera::velocity)
      .field("Xsmooth", &VehicleCamera::Xsmooth)
      .field("farDistance", &VehicleCamera::farDistance)
      .field("zAngleAmount", &VehicleCamera::zAngleAmount)
      .field("currentDistance", &VehicleCamera::currentDistance)
      .field("Switch", &VehicleCamera::Switch)
      .op("CameraSwitch", &VehicleCamera::CameraSwitch)
      .value("manage", &VehicleCamera::manage);
}

}  // namespace lapline

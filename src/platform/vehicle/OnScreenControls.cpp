#include "platform/vehicle/OnScreenControls.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiFocus.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PedalInput.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleSettings.h"

namespace lapline {

float OnScreenControls::pedal(const Ref<SceneObject>& slot) const {
  SceneObject* o = slot.tryGet();
  if (!o) return 0;
  // PedalInput is an interface apart from the component types, so a cast finds it; the first live
  // one counts, and destroyed components still in the list are passed over.
  for (auto& c : o->components())
    if (auto* p = dynamic_cast<PedalInput*>(c.get()); p && !c->destroyed()) return std::clamp(p->pedalValue(), 0.0f, 1.0f);
  return 0;
}

void OnScreenControls::onEnable() {
  PlayerInput::attach(*this);
  // Whatever the keys focused before the race (the countdown's HUD) is not pressed by a
  // Return mid-race.
  UiFocus::reset();
}

void OnScreenControls::onDisable() {
  current = VehicleInput{};
  PlayerInput::detach(*this);
}

// Wheel flag: the wheel shows, the left and right buttons hide. Tilt flag: wheel and buttons
// hide and the brake pedal takes the left button's place. Neither: the buttons show. The brake
// goes back to its own place whenever the wheel or the buttons come back.
void OnScreenControls::layout() {
  // The wheel wins when both flags are set.
  const bool wheel = VehicleSettings::useSteeringWheel, tilt = VehicleSettings::useTilt && !wheel;
  if (SceneObject* w = steeringWheel.tryGet(); w && w->activeSelf() != wheel) w->setActive(wheel);
  for (const Ref<SceneObject>* b : {&leftPedal, &rightPedal})
    if (SceneObject* o = b->tryGet(); o && o->activeSelf() != (!wheel && !tilt)) o->setActive(!wheel && !tilt);
  SceneObject* brake = brakePedal.tryGet();
  SceneObject* left = leftPedal.tryGet();
  auto* bw = brake ? brake->getComponent<Widget>() : nullptr;
  auto* lw = left ? left->getComponent<Widget>() : nullptr;
  if (!bw) return;
  // `brakeMoved_` lets this run once per switch to tilt; a second run would save the left button's
  // place as the brake's home. Only x and y are taken, so the brake keeps its size.
  if (tilt && lw && !brakeMoved_) {
    brakeHome_ = bw->rect;
    bw->rect.x = lw->rect.x;
    bw->rect.y = lw->rect.y;
    brakeMoved_ = true;
  } else if (!tilt && brakeMoved_) {
    bw->rect = brakeHome_;
    brakeMoved_ = false;
  }
}

void OnScreenControls::onFrame() {
  layout();
  sample(lastSpeed_);
}

VehicleInput OnScreenControls::sample(float speedKmh) {
  lastSpeed_ = speedKmh;
  VehicleInput in;
  in.gas = pedal(gasPedal);
  in.brake = pedal(brakePedal);
  in.steer = pedal(rightPedal) - pedal(leftPedal);
  in.handbrake = pedal(handbrakePedal);
  in.boost = pedal(boostPedal);
  if (VehicleSettings::useSteeringWheel)
    if (SceneObject* o = steeringWheel.tryGet())
      if (auto* w = o->getComponent<SteeringWheel>()) in.steer += w->value();
  // Only a real motion sensor steers by tilt: without one the tilt scheme steers by keys, pad
  // and pedals like the others.
  if (VehicleSettings::useTilt && !VehicleSettings::useSteeringWheel && Input::hasAccelerometer())
    in.steer += Input::acceleration().x * VehicleSettings::tiltSensitivity;
  if (useKeyboard) {
    VehicleInput keys = DesktopDriving::read(speedKmh);
    in.gas = std::max(in.gas, keys.gas);
    in.brake = std::max(in.brake, keys.brake);
    in.steer += keys.steer;
    in.handbrake = std::max(in.handbrake, keys.handbrake);
    in.boost = std::max(in.boost, keys.boost);
  }
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  current = in;
  return in;
}

// The last three have empty setters, so writing them by name changes nothing.
LAPLINE_REGISTER_TYPE(OnScreenControls) {
  type.field("gasPedal", &OnScreenControls::gasPedal)
      .field("brakePedal", &OnScreenControls::brakePedal)
      .field("leftPedal", &OnScreenControls::leftPedal)
      .field("rightPedal", &OnScreenControls::rightPedal)
      .field("handbrakePedal", &OnScreenControls::handbrakePedal)
      .field("boostPedal", &OnScreenControls::boostPedal)
      .field("steeringWheel", &OnScreenControls::steeringWheel)
      .field("useKeyboard", &OnScreenControls::useKeyboard)
      .property<float>("gas", [](const OnScreenControls& c) { return c.current.gas; }, [](OnScreenControls&, const float&) {})
      .property<float>("brake", [](const OnScreenControls& c) { return c.current.brake; }, [](OnScreenControls&, const float&) {})
      .property<float>("steer", [](const OnScreenControls& c) { return c.current.steer; }, [](OnScreenControls&, const float&) {});
}

}  // namespace lapline

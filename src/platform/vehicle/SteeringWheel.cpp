#include "platform/vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline {

// The pointer's angle round the widget's centre: 0 straight up, positive clockwise (to the right).
bool SteeringWheel::pointerAngle(float& degrees) const {
  auto* widget = gameObject().getComponent<Widget>();
  Engine* e = Engine::instance();
  if (!widget || !e) return false;
  UiRect r = widget->screenRect(e->config().screenWidth, e->config().screenHeight);
  // The finger that holds the wheel, not whichever touched the screen first.
  int id = WidgetEvents::pointerOn(gameObject());
  Vector3 p = Input::pointer(id >= 0 ? id : 0).position;
  float dx = p.x - (r.x + r.w * 0.5f), dy = p.y - (r.y + r.h * 0.5f);
  if (dx * dx + dy * dy < 1.0f) return false;  // on the hub the angle means nothing
  degrees = std::atan2(dx, -dy) * 180.0f / 3.14159265f;
  return true;
}

void SteeringWheel::onPointerDown() {
  held_ = true;
  if (!pointerAngle(lastPointer_)) lastPointer_ = 0;
}

void SteeringWheel::onPointerUp() { held_ = false; }
void SteeringWheel::onDisable() {
  held_ = false;
  angle_ = 0;
}

void SteeringWheel::dragBy(float degrees) {
  angle_ = std::clamp(angle_ + degrees, -maxAngle, maxAngle);
  showAngle();
}

// The wheel's picture turns with it.
void SteeringWheel::showAngle() {
  if (auto* img = gameObject().getComponent<Image>()) img->rotation = angle_;
}

void SteeringWheel::onFrame() {
  if (held_) {
    float now;
    if (pointerAngle(now)) {
      float d = std::remainder(now - lastPointer_, 360.0f);
      lastPointer_ = now;
      dragBy(d);
    }
    return;
  }
  float back = returnSpeed * Time::frameTime();
  angle_ = std::fabs(angle_) <= back ? 0.0f : angle_ - std::copysign(back, angle_);
  showAngle();
}

LAPLINE_REGISTER_TYPE(SteeringWheel) {
  type.field("maxAngle", &SteeringWheel::maxAngle)
      .field("returnSpeed", &SteeringWheel::returnSpeed)
      .property<float>("value", [](const SteeringWheel& s) { return s.value(); }, [](SteeringWheel&, const float&) {});
}

}  // namespace lapline

#include "platform/ui/Button.h"

#include "platform/core/GameError.h"
#include "platform/scene/CallbackGuard.h"

namespace lapline {

Image* Button::image() const {
  if (Image* i = targetGraphic.tryGet()) return i;
  return getComponent<Image>();
}

Image& Button::requiredImage() const {
  Image* i = image();
  if (!i) throw MissingReference("the button " + gameObject().path() + " has no image");
  return *i;
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A handler may switch this button's panel off; the rest of the list still runs, as wired.
  std::vector<Binding> handlers = onClick;
  for (const Binding& b : handlers) guardedCall(*this, "onClick " + b.type + "." + b.op, [&] { b.invoke(); });
  return true;
}

LAPLINE_REGISTER_TYPE(Button) {
  type.base<Widget>()
      .field("interactable", &Button::interactable).field("onClick", &Button::onClick).field("targetGraphic", &Button::targetGraphic);
}

}  // namespace lapline

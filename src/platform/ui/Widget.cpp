#include "platform/ui/Widget.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace lapline {

void FieldCodec<UiRect>::read(UiRect& v, const Json& j, ReadContext&) {
  if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, width, height], got " + jsonTypeName(j));
  for (auto& e : j)
    if (!e.is_number()) throw FieldError("expected [x, y, width, height] of numbers");
  v = UiRect{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

UiRect Widget::referenceRect() const {
  UiRect r = rect;
  for (SceneObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* w = o->getComponent<Widget>()) {
      UiRect p = w->referenceRect();
      r.x += p.x;
      r.y += p.y;
      break;
    }
  return r;
}

UiRect Widget::screenRect(int screenWidth, int screenHeight) const {
  float scale = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
  float ox = (screenWidth - kReferenceWidth * scale) * 0.5f;
  float oy = (screenHeight - kReferenceHeight * scale) * 0.5f;
  UiRect r = referenceRect();
  return {ox + r.x * scale, oy + r.y * scale, r.w * scale, r.h * scale};
}

}  // namespace lapline

/*
 * Reads widget rectangles from JSON, turns them from parent-relative reference pixels into screen
 * pixels, and registers the fields that widget types share.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void FieldCodec<UiRect>::read(UiRect& v, const Json& j, ReadContext&) {
  if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, width, height], got " + jsonTypeName(j));
  float n[4];
  for (int i = 0; i < 4; ++i)
    if (!jsonToFloat(j[i], n[i])) throw FieldError("expected [x, y, width, height] of finite numbers");
  // Assigned only after all four numbers have converted, so a throw leaves `v` as it was.
  v = UiRect{n[0], n[1], n[2], n[3]};
}

UiRect Widget::referenceRect() const {
  UiRect r = rect;
  for (SceneObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* w = o->getComponent<Widget>()) {
      // This call already adds the offsets of widgets further up, so the walk stops here; going on
      // would count them twice.
      UiRect p = w->referenceRect();
      r.x += p.x;
      r.y += p.y;
      break;
    }
  return r;
}

UiRect Widget::screenRect(int screenWidth, int screenHeight) const {
  // On a 1600 × 720 screen the scale is min(1.25, 1) = 1 and ox is 160, an equal margin left and
  // right.
  float scale = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
  float ox = (screenWidth - kReferenceWidth * scale) * 0.5f;
  float oy = (screenHeight - kReferenceHeight * scale) * 0.5f;
  UiRect r = referenceRect();
  return {ox + r.x * scale, oy + r.y * scale, r.w * scale, r.h * scale};
}

// Every widget type has these through `type.base<Widget>()`.
LAPLINE_REGISTER_BASE(Widget) { type.field("rect", &Widget::rect).field("raycastTarget", &Widget::raycastTarget); }

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

// A rectangle in reference pixels: x, y of the top-left corner, width, height.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool operator==(const UiRect&) const = default;
};
// [x, y, w, h]
template <>
struct FieldCodec<UiRect> {
  static void read(UiRect& v, const Json& j, ReadContext&);
  static Json write(const UiRect& v) { return Json::array({v.x, v.y, v.w, v.h}); }
};

// Base of the widgets. Layout: `rect` is in reference pixels (a 1280 × 720 screen, origin at
// the top-left), relative to the top-left of the nearest ancestor widget's rect (or of the
// screen). The reference screen is scaled uniformly to fit the real screen and centred.
//
// Hit-testing uses the first widget on an object: the pointer goes to the last (topmost) widget
// in scene order, active in the hierarchy, enabled, with `raycastTarget`, whose screen rect
// holds the point. Pointer press and release reach every behaviour on that object through
// onPointerDown / onPointerUp.
class Widget : public Component {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  UiRect rect;               // reference pixels, relative to the parent widget
  bool raycastTarget = true; // takes pointer events

  // The rect in reference pixels from the screen's top-left (parents' offsets added).
  UiRect referenceRect() const;
  // The rect in screen pixels for a screen of this size.
  UiRect screenRect(int screenWidth, int screenHeight) const;
};

}  // namespace lapline

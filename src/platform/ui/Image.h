#pragma once
#include "platform/core/Color.h"
#include "platform/ui/Widget.h"

namespace lapline {

struct SpriteKind;
// A sprite by its name in the asset tables (e.g. "pressedTilt").
using SpriteRef = NamedAsset<SpriteKind>;

// A panel or picture: a colour, an optional sprite, and a fill amount for bars and rings.
class Image : public Widget {
 public:
  Color color = Color::white();
  SpriteRef sprite;
  float rotation = 0;  // degrees clockwise about the centre (the steering wheel turns)

  // 0 … 1; values outside are stored clamped, as the widget can only show that much.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace lapline

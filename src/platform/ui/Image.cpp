/*
 * Clamps the fill amount and registers the image's fields; fillAmount is a property that goes
 * through the setter, so 1.5 is stored as 1.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace lapline {

void Image::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

LAPLINE_REGISTER_TYPE(Image) {
  type.base<Widget>()
      .field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("rotation", &Image::rotation)
      .property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                       [](Image& i, const float& f) { i.setFillAmount(f); });
}

}  // namespace lapline

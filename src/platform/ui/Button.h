#pragma once
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

namespace lapline {

// A push button. A click (press and release on the button) runs `onClick` in order, each under
// the failure rule, while the button is interactable and active. Its look is an Image: the
// one `targetGraphic` names, else the first Image on its own object.
class Button : public Widget {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  Ref<Image> targetGraphic;

  // The button's image, or null.
  Image* image() const;
  // The button's image; a button without one is a missing reference (MissingReference).
  Image& requiredImage() const;
  // Runs the click handlers if interactable and active; returns whether it did.
  bool click();
};

}  // namespace lapline

#pragma once
#include <cstddef>
#include <initializer_list>

#include "platform/core/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace lapline {

// A settings row of buttons of which one is the choice (the opponents, the quality): the
// button at `chosenIndex` wears `chosen`, the others `other`. A button without an image is a
// missing scene reference (requiredImage).
inline void showChoice(std::initializer_list<Button*> buttons, size_t chosenIndex, const Color& chosen, const Color& other) {
  size_t i = 0;
  for (Button* b : buttons) b->requiredImage().color = i++ == chosenIndex ? chosen : other;
}

}  // namespace lapline

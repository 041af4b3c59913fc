#pragma once
#include <string>

#include "platform/scene/Ref.h"

namespace lapline {

// The race writes its numbers into texts that are either HUD labels or texts placed in the
// world (the lap number over the track). A slot is the object that carries one of them.
class TextSlot {
 public:
  // Sets the text of the first label or world text on the referenced object. Throws
  // MissingReference when the reference is unset, dangling, or names an object without a text.
  static void write(const Ref<SceneObject>& slot, const std::string& text);
  static std::string read(const Ref<SceneObject>& slot);
};

}  // namespace lapline

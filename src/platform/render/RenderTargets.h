#pragma once
#include <string>

namespace lapline {

// The GL texture a camera with this `targetTexture` drew into in the current frame (the
// minimap), for a widget image to show; 0 when no camera rendered into it this frame or when
// nothing renders (headless).
unsigned renderTextureGlId(const std::string& name);

}  // namespace lapline

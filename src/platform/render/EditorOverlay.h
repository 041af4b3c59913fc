#pragma once
#include "platform/scene/Object.h"

namespace lapline {

class SceneObject;

// The editor overlay: while enabled, the render module runs the scene's editor drawing every
// frame (onEditorDraw on every active behaviour, onEditorDrawSelected on the selected
// object's). Toggled in the window, switched on by --editor-overlay; scripts see
// "EditorOverlay.enabled" and "EditorOverlay.selected".
class EditorOverlay {
 public:
  static inline bool enabled = false;
  static inline Handle<SceneObject> selected;
};

}  // namespace lapline

#pragma once
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Widget.h"

namespace lapline {

// Pointer events on widgets, the same for a finger in the window and for the scenario runner.
// press/release deliver onPointerDown / onPointerUp to every enabled behaviour on the object
// (under the failure rule); a release on the object that was pressed is a click: a button runs
// its handlers, a toggle flips, an input field takes focus. A press elsewhere than the focused
// input field ends its edit (committing).
class WidgetEvents {
 public:
  // Each pointer (Input's ids: 0 the mouse or a script, 1 … fingers) holds its own widget, so
  // two fingers press two widgets at once.
  static void press(SceneObject& obj, int pointer = 0);
  static void release(SceneObject& obj, int pointer = 0);
  // A pointer that holds a slider sets it from its screen x (on the press, each frame of a
  // drag, even off the slider, and on the release), as a player's change.
  static void slide(int pointer, float screenX, int screenWidth, int screenHeight);
  // Press and release, as a tap.
  static void click(SceneObject& obj);
  // A pointer went up over `under` (null: over no widget), as the window reports it.
  static void pointerUp(SceneObject* under, int pointer = 0);
  // Whether some pointer holds the object, and which (-1: none).
  static bool isPressed(const SceneObject& obj) { return pointerOn(obj) >= 0; }
  static int pointerOn(const SceneObject& obj);
  // The topmost widget under a screen point, or null.
  static Widget* widgetAt(Scene& scene, float x, float y, int screenWidth, int screenHeight);
  // Forget the pressed object (a new scene).
  static void reset();
};

}  // namespace lapline

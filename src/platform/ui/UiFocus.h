#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

// Menus without a pointer: the arrow keys (or Tab, or a gamepad's pad, which the window turns
// into arrow keys) move a focus between the interactable widgets of the open panel in reading
// order, Return (the pad's A) presses the focused one, Escape (the pad's B) presses the open
// panel's Back, Resume, No or PauseButton button. The open panel is the panel (a child of a root object)
// holding the topmost interactable widget; a focus that leaves it (its panel closed) is gone
// and the next move starts from the panel's primary action (the accent face), else its first
// widget. The accent ring shows while keys are in use
// and hides when the mouse clicks.
class UiFocus {
 public:
  // Once a frame in the input phase (not while a text field is being edited).
  static void navigate(Scene& scene);
  // As the keys do; each returns whether something changed or was pressed.
  static bool next(Scene& scene);
  static bool prev(Scene& scene);
  static bool press(Scene& scene);
  static bool back(Scene& scene);

  // The focused object, or null (also when its panel is no longer open).
  static SceneObject* focused(Scene& scene);
  // Whether the ring is drawn on `obj`.
  static bool shows(const SceneObject& obj);
  static void hideRing() { ringVisible_ = false; }

  // The open panel's interactable widgets in reading order (rows top to bottom, left to
  // right within a row).
  static std::vector<SceneObject*> candidates(Scene& scene);

  // While this says yes, the arrow keys are the game's (driving), not the focus's, and Return
  // presses only a widget focused by Tab.
  static inline std::function<bool()> arrowKeysTaken;

  static void reset();

 private:
  static bool move(Scene& scene, int step);
  static inline Handle<SceneObject> focused_;
  static inline bool ringVisible_ = false;
};

}  // namespace lapline

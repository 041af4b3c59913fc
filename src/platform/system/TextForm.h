#pragma once
#include <string>

namespace lapline {

class Component;
class SceneObject;

// The text form of engine objects in log lines: a component as "<object name> (<type>)",
// e.g. "Main Camera (AudioListener)"; an object as its name. Nothing (empty) for none, so
// "Audio Listener : " + of(listener) reads "Audio Listener : " in a scene without one.
class TextForm {
 public:
  static std::string of(const Component* c);
  static std::string of(const SceneObject* o);
};

}  // namespace lapline

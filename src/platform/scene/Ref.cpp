/*
 * Turns a stored path into a scene object, remembers the result in a handle, and builds the error
 * for a reference that yields nothing.
 */
#include "platform/scene/Ref.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace lapline {

SceneObject* RefBase::resolveObject(Scene* scene) const {
  if (path_.empty()) return nullptr;
  SceneObject* found = nullptr;
  if (path_.front() == '/') {
    if (!scene) scene = Engine::activeSceneOrNull();
    if (scene) found = scene->find(path_);
  } else if (SceneObject* b = base_.get()) {
    found = b;
    std::string_view rest = path_;
    while (found && !rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view part = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      // From base "Car", "./Wheel" gives Car's child Wheel and "../Road" gives Car's sibling Road.
      // Going above a root makes found null, which ends the loop.
      if (part == "." || part.empty()) continue;
      found = part == ".." ? found->parent() : found->findChild(part);
    }
  } else {
    if (!scene) scene = Engine::activeSceneOrNull();
    if (scene) found = scene->find(path_);
  }
  // A null result is stored too. tryGet() takes an empty cache as a reason to resolve again.
  cached_.set(found);
  return found;
}

void RefBase::throwMissing(const char* what) const {
  std::string f = field_.empty() ? std::string("a reference") : "'" + field_ + "'";
  if (path_.empty()) throw MissingReference(f + " is not set");
  throw MissingReference(f + " refers to no " + what + " (" + path_ + ")");
}

}  // namespace lapline

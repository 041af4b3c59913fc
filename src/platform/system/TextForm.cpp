/*
 * Builds the log text for a component or object, testing for null and destroyed first so that
 * neither has its name or owner read.
 */
#include "platform/system/TextForm.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

std::string TextForm::of(const Component* c) {
  if (!c || c->destroyed()) return {};
  return c->gameObject().name() + " (" + std::string(c->typeName()) + ")";
}

std::string TextForm::of(const SceneObject* o) { return o && !o->destroyed() ? o->name() : std::string(); }

}  // namespace lapline

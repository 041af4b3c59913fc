/*
 * Connects a component to its surroundings: transform and scene come through its owner, while
 * delayed calls and routines go to the current Engine together with the component they belong to.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

Transform& Component::transform() const { return owner_->transform(); }

Scene& Component::scene() const { return *owner_->scene(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : std::string_view("Component"); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// The flag changes at once, but only a live scene is told. Enabling under an inactive object just
// records the flag; disabling is passed on whether or not the object is active.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Scene* s = owner_ ? owner_->scene() : nullptr;
  if (!s || !s->live() || destroyed_) return;
  if (on && owner_->activeInHierarchy()) s->activateComponent(*this);
  else if (!on) s->deactivateComponent(*this);
}

void Component::callAfter(std::string_view op, float delaySeconds) {
  Engine::get().callAfter(*this, std::string(op), delaySeconds);
}

void Component::cancelCalls(std::string_view op) { Engine::get().cancelCalls(*this, op); }

void Component::startRoutine(std::unique_ptr<Routine> routine) { Engine::get().startRoutine(*this, std::move(routine)); }

}  // namespace lapline

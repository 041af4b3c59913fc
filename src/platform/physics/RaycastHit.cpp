/*
 * Looks up the hit collider's object, giving null without a collider.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

namespace lapline {

SceneObject* RaycastHit::object() const { return collider ? &collider->gameObject() : nullptr; }

}  // namespace lapline

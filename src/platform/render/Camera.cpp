/*
 * Keeps each camera in its scene's render registry between enable and disable, finds the main
 * camera by a fresh scan on every call, and registers the camera's fields by name.
 */
#include "platform/render/Camera.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

Camera* Camera::main() {
  Scene* s = Engine::activeSceneOrNull();
  if (!s) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : s->findAll<Camera>()) {
    if (!c->enabled()) continue;
    // A tagged camera wins at once, even after untagged ones; of two tagged, the first found is
    // returned.
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::onEnable() {
  if (RenderRegistry* r = RenderRegistry::of(scene())) r->add(*this);
}

void Camera::onDisable() {
  // With no registry there is nothing to leave, so null is skipped.
  if (RenderRegistry* r = RenderRegistry::find(scene())) r->remove(*this);
}

LAPLINE_REGISTER_TYPE(Camera) {
  // The quoted names are independent of the members, so renaming a member leaves its registered
  // name unchanged.
  type.field("fieldOfView", &Camera::fieldOfView)
      .field("cullingMask", &Camera::cullingMask)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("targetTexture", &Camera::targetTexture);
}

}  // namespace lapline

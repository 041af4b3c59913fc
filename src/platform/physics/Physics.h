#pragma once
#include "platform/core/LayerTable.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace lapline {

// Queries against the physics world of the active scene.
class Physics {
 public:
  // Every layer but "Ignore Raycast" (2): the default selection of a ray cast.
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
  // World gravity, m/s².
  static constexpr float kGravity = 9.81f;

  // Casts a ray from `origin` along `direction` (normalised here) up to `maxDistance` against
  // the colliders whose object's layer is in `mask`. Fills `hit` with the nearest hit and
  // returns true, or returns false and leaves `hit` alone. Trigger colliders are not hit unless
  // `hitTriggers`; a collider that contains `origin` is not hit.
  static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit, bool hitTriggers = false);
  static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) {
    return raycast(origin, direction, maxDistance, kDefaultRaycastLayers, hit);
  }
};

}  // namespace lapline

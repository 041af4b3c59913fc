#pragma once
// Included only by the physics folder's .cpp files.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace lapline {

// Our axes and quaternion numbers are Bullet's unchanged.
inline btVector3 toBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform poseOf(const Vector3& p, const Quaternion& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace lapline

/*
 * Turns ray casts and a waypoint list into torque, brake and steer values for the wheels. The
 * methods pass results on through fields: Sensors sets avoiding and, when that is true,
 * targetSteerAngle; ApplySteer sets the target only when avoiding is false; LerpToSteerAngle moves
 * the front wheels toward it. currentNode picks the waypoint from a list built once on the first
 * frame, and wraps at its end.
 */
#include "ai/CarEngine.h"

#include "ai/WaypointCollection.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Wheel.h"
#include "platform/render/EditorDraw.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void CarEngine::onFirstFrame() {
  nodes.clear();
  if (SceneObject* p = path.tryGet())
    for (SceneObject* w : WaypointCollection::collect(*p)) nodes.emplace_back(w);
  if (nodes.empty())
    Log::error("CarEngine on " + gameObject().path() + ": the path " + (path.isSet() ? path.path() : "(unset)") +
               " has no waypoints; the car idles");
}

void CarEngine::onPhysicsStep() {
  if (nodes.empty()) return idle();
  // A scene or script may set the index to anything; indexing past the list must not happen.
  if (currentNode < 0 || currentNode >= static_cast<int>(nodes.size())) {
    Log::error("CarEngine on " + gameObject().path() + ": currentNode " + std::to_string(currentNode) +
               " is not a waypoint of the path (0 to " + std::to_string(nodes.size() - 1) + "); it starts again from 0");
    currentNode = 0;
  }
  // Sensors must settle avoiding before ApplySteer reads it. CheckWaypointDistance comes after the
  // steering, so a new waypoint is steered for from the next step.
  Sensors();
  ApplySteer();
  DriveCar();
  CheckWaypointDistance();
  Braking();
  LerpToSteerAngle();
}

// Only drive torque is cleared; brake torque and steer angle keep their last values.
void CarEngine::idle() {
  if (Wheel* w = FL.tryGet()) w->motorTorque = 0;
  if (Wheel* w = FR.tryGet()) w->motorTorque = 0;
}

CarEngine::Probe CarEngine::cast(const Vector3& from, const Vector3& direction) const {
  Probe p;
  RaycastHit hit;
  if (!Physics::raycast(from, direction, sensorLength, hit)) return p;
  p.hit = true;
  p.point = hit.point;
  p.normal = hit.normal;
  SceneObject* o = hit.object();
  // A hit without an object counts as an obstacle; one on "Terrain" sets hit but not obstacle.
  p.obstacle = !o || !o->compareTag("Terrain");
  p.name = o ? o->name() : std::string();
  return p;
}

void CarEngine::report(const Vector3& from, const Probe& p) {
  Log::info("Object hit is :" + p.name);
  EditorDraw::line(from, p.point);
}

// m sums what each side adds: a straight hit turns fully away from it, an angled hit half as
// much; a straight ray that hits anything, "Terrain" included, keeps its angled ray uncast.
void CarEngine::Sensors() {
  const Transform& t = transform();
  const Vector3 fwd = t.forward(), up = t.up(), right = t.right();
  Vector3 centre = t.position() + fwd * frontSensorPosition.x + up * frontSensorPosition.y;
  // Added along world y, not along the car's own up axis, which tilts with it.
  centre.y += sensorHeight;
  avoiding = false;
  float m = 0;

  // This ray adds nothing to m: if it alone sees an obstacle, the target becomes 0 and the wheels
  // straighten.
  if (cast(centre, fwd).obstacle) avoiding = true;

  const Vector3 rightPoint = centre + right * frontSideSensorPosition;
  if (Probe p = cast(rightPoint, fwd); p.hit) {
    if (p.obstacle) { avoiding = true; report(rightPoint, p); m = -1; }
  } else if (Probe a = cast(rightPoint, Quaternion::angleAxis(frontSensorAngle, up) * fwd); a.obstacle) {
    avoiding = true; report(rightPoint, a); m = -0.5f;
  }

  const Vector3 leftPoint = rightPoint - right * frontSideSensorPosition * 2.0f;
  if (Probe p = cast(leftPoint, fwd); p.hit) {
    if (p.obstacle) { avoiding = true; report(leftPoint, p); m += 1; }
  } else if (Probe a = cast(leftPoint, Quaternion::angleAxis(-frontSensorAngle, up) * fwd); a.obstacle) {
    avoiding = true; report(leftPoint, a); m += 0.5f;
  }

  // Both sides cancelled out (or saw nothing): the left straight ray once more, and the wall's
  // facing decides which way to turn.
  if (m == 0) {
    // After two straight hits (-1 + 1) this ray hits again, and the sign of normal.x picks full
    // left or full right. After two angled hits (-0.5 + 0.5) it misses, and the target is 0.
    if (Probe p = cast(leftPoint, fwd); p.obstacle) {
      avoiding = true;
      m = p.normal.x < 0 ? -1.0f : 1.0f;
    }
  }
  // With a maxSteerAngle of 90, a straight hit on the right and an angled one on the left give (-1
  // + 0.5) * 90 = -45 degrees, to the left.
  if (avoiding) targetSteerAngle = m * maxSteerAngle;
}

// Standing exactly on the waypoint gives no direction: the target stays as it was.
void CarEngine::ApplySteer() {
  if (avoiding) return;
  SceneObject* node = nodes[static_cast<size_t>(currentNode)].tryGet();
  if (!node) return;
  const Vector3 v = transform().inverseTransformPoint(node->transform().position());
  const float len = v.magnitude();
  if (len <= 0.0f) return;
  // A waypoint at local (3, 0, 4) is 5 units away, so the target is 3 / 5 * 90 = 54 degrees.
  targetSteerAngle = v.x / len * maxSteerAngle;
}

void CarEngine::DriveCar() {
  Wheel* fl = FL.get();
  Wheel* fr = FR.get();
  // Circumference times rpm is metres per minute, and 60 / 1000 makes that km/h: a wheel of radius
  // 0.35 at 500 rpm gives about 66.
  currentSpeed = 2.0f * Mathf::PI * fl->radius * fl->rpm() * 60.0f / 1000.0f;
  const float torque = currentSpeed < maxSpeed && !isBreaking ? maxMotorTorque : 0.0f;
  fl->motorTorque = torque;
  fr->motorTorque = torque;
}

void CarEngine::CheckWaypointDistance() {
  SceneObject* node = nodes[static_cast<size_t>(currentNode)].tryGet();
  // A waypoint whose object is gone counts as reached, so the car moves on to the next one.
  if (node && Vector3::distance(transform().position(), node->transform().position()) >= kWaypointReach) return;
  currentNode = currentNode + 1 >= static_cast<int>(nodes.size()) ? 0 : currentNode + 1;
}

void CarEngine::Braking() {
  // Written every step, zero included, so clearing isBreaking releases the brakes.
  const float torque = isBreaking ? maxBreakTorque : 0.0f;
  RR.get()->brakeTorque = torque;
  RL.get()->brakeTorque = torque;
}

void CarEngine::LerpToSteerAngle() {
  // A 0.02 s step at turnSpeed 5 closes a tenth of the remaining gap: from 0 toward 90 the angle
  // goes to 9, then 17.1.
  const float t = Time::physicsStepTime() * turnSpeed;
  Wheel* fl = FL.get();
  fl->steerAngle = Mathf::lerp(fl->steerAngle, targetSteerAngle, t);
  Wheel* fr = FR.get();
  fr->steerAngle = Mathf::lerp(fr->steerAngle, targetSteerAngle, t);
}

LAPLINE_REGISTER_TYPE(CarEngine) {
  type.field("path", &CarEngine::path)
      .field("maxSteerAngle", &CarEngine::maxSteerAngle)
      .field("maxMotorTorque", &CarEngine::maxMotorTorque)
      .field("maxBreakTorque", &CarEngine::maxBreakTorque)
      .field("maxSpeed", &CarEngine::maxSpeed)
      .field("turnSpeed", &CarEngine::turnSpeed)
      .field("isBreaking", &CarEngine::isBreaking)
      .field("FL", &CarEngine::FL)
      .field("FR", &CarEngine::FR)
      .field("RL", &CarEngine::RL)
      .field("RR", &CarEngine::RR)
      .field("sensorHeight", &CarEngine::sensorHeight)
      .field("sensorLength", &CarEngine::sensorLength)
      .field("frontSensorPosition", &CarEngine::frontSensorPosition)
      .field("frontSideSensorPosition", &CarEngine::frontSideSensorPosition)
      .field("frontSensorAngle", &CarEngine::frontSensorAngle)
      .field("nodes", &CarEngine::nodes)
      .field("currentNode", &CarEngine::currentNode)
      .field("currentSpeed", &CarEngine::currentSpeed)
      .field("avoiding", &CarEngine::avoiding)
      .field("targetSteerAngle", &CarEngine::targetSteerAngle);
}

}  // namespace lapline

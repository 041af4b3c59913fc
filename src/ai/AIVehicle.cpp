/*
 * Drives a car along linked nodes and keeps its lap times, one pass per frame. AICarControl checks
 * the lap first, then tests the car's nose against the current and next nodes, puts a lost car
 * back, and ends with throttle and steering. The node tests move currentNode and raise goNextNode;
 * updateThrottle then takes nextNode from the new current node's link. wrongNode may lag behind
 * currentNode, and both laps and resets go by it.
 */
#include "ai/AIVehicle.h"

#include <cmath>

#include "ai/AIControl.h"
#include "ai/AINode.h"
#include "platform/core/GameError.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "platform/vehiclegame/RaceHudState.h"

namespace lapline {
namespace {

RaceHudState& hudState() {
  RaceHudState* hud = RaceHudState::current();
  if (!hud) throw MissingReference("RaceHudState: the scene has no race HUD state");
  return *hud;
}

AIControl& raceManager() {
  AIControl* m = AIControl::manage.get();
  if (!m) throw MissingReference("AIControl.manage: the scene has no race manager");
  return *m;
}

}  // namespace

// nextNode must be set before this runs, as a later one does not fill currentNode and the driver
// would idle. Both start on the same node; goNextNode starts true, so the first updateThrottle
// moves nextNode one link on.
void AIVehicle::onFirstFrame() {
  currentLap = 0;
  drivableCar.set(getComponent<DrivableCar>());
  currentNode.set(nextNode.tryGet());
}

void AIVehicle::onFrame() {
  RaceHudState& hud = hudState();
  // Time is added before the lap check, so a lap counted in this frame includes the frame.
  if (hud.gameStarted) playerCurrentTime += Time::frameTime();
  AICarControl();
}

DrivableCar& AIVehicle::car() const {
  DrivableCar* c = drivableCar.get();
  if (!c) throw MissingReference("AIVehicle on " + gameObject().path() + ": no DrivableCar on the car");
  return *c;
}

void AIVehicle::warnOnce(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  Log::warning("AIVehicle on " + gameObject().path() + ": " + what);
}

Vector3 AIVehicle::front() const {
  SceneObject* f = frontPoint.tryGet();
  return f ? f->transform().position() : transform().position();
}

void AIVehicle::AICarControl() {
  AIControl& manager = raceManager();
  RaceHudState& hud = hudState();
  checkLap(manager, hud);
  if (!nodesReady(hud)) return;
  if (!frontPoint.tryGet()) warnOnce("frontPoint is unset; node tests measure from the car's origin");

  SceneObject* cur = currentNode.get();
  SceneObject* next = nextNode.get();
  const Vector3 f = front();
  // Positive while the nose is short of the plane through the node, square to its forward axis,
  // and negative once past it: 3 units beyond gives -3.
  const float fc = Vector3::dot(cur->transform().forward(), cur->transform().position() - f);
  const float fn = Vector3::dot(next->transform().forward(), next->transform().position() - f);
  // passNextNode can take the count to -1, which this brings back to 0.
  carPreviousNodes = Mathf::clamp(carPreviousNodes, 0, 6);

  SceneObject* fp = frontPoint.tryGet();
  const Quaternion frontRot = fp ? fp->transform().rotation() : transform().rotation();
  // The dot product is the cosine of half the angle between the two rotations, so below 0.5 means
  // more than 120 degrees apart. The absolute value is needed because a quaternion and its
  // negative are the same rotation.
  hud.carWrongWay = std::fabs(Quaternion::dot(next->transform().rotation(), frontRot)) < 0.5f && !hud.gameFinished;

  if (car().vehicleMode == VehicleMode::AICar) {
    if (Vector3::distance(f, next->transform().position()) < nextNodeDistance && next != cur) {
      currentNode.set(next);
      goNextNode = true;
      wrongNode.set(next);
    }
  } else if (fn < 0) {
    passNextNode();
  } else if (fc > 0) {
    fallBack();
  }
  // The nose is measured afresh, as fallBack may just have moved the car.
  if (Vector3::distance(front(), next->transform().position()) > 5.0f * nextNodeDistance) {
    carPreviousNodes = 0;
    putBack();
  }

  hud.carBrakeWarning = false;
  updateThrottle(hud);
  if (SceneObject* target = nextNode.tryGet()) steerToward(target->transform().position());
}

// Unset links leave the driver idle (no throttle, straight wheels) rather than failing every
// frame; the designer hears of it once.
bool AIVehicle::nodesReady(RaceHudState& hud) {
  if (currentNode.tryGet() && nextNode.tryGet()) return true;
  warnOnce("currentNode or nextNode is unset; the driver idles until both are set");
  AIAccel = 0;
  AISteer = 0;
  hud.carWrongWay = false;
  hud.carBrakeWarning = false;
  return false;
}

void AIVehicle::checkLap(const AIControl& manager, RaceHudState& hud) {
  SceneObject* wrong = wrongNode.tryGet();
  if (wrong && wrong == manager.firstAINode.tryGet() && !getLap) countLap(hud);
  else if (currentNode.tryGet() != manager.startPoint.tryGet()) getLap = false;
}

void AIVehicle::countLap(RaceHudState& hud) {
  playerLastTime = playerCurrentTime;
  if (currentLap == 0) hud.gameFinished = true;
  ++currentLap;
  // Zero stands for no best yet, so a first lap of 62 s is taken and after that only a shorter one
  // replaces it.
  if (playerBestTime == 0 || playerCurrentTime < playerBestTime) playerBestTime = playerCurrentTime;
  getLap = true;
  playerCurrentTime = 0;
}

void AIVehicle::passNextNode() {
  SceneObject* passed = nextNode.get();
  --carPreviousNodes;
  currentNode.set(passed);
  AINode* fromWrong = AINode::of(wrongNode.tryGet());
  // wrongNode advances one link at a time: if it is on node 2 and the car passes node 4, it stays
  // on 2.
  if (fromWrong && fromWrong->nextNode.tryGet() == passed) wrongNode.set(passed);
  goNextNode = true;
}

// A node without an AINode or without a previousNode link is as far back as the car can fall.
void AIVehicle::fallBack() {
  SceneObject* cur = currentNode.get();
  AINode* node = AINode::of(cur);
  SceneObject* previous = node ? node->previousNode.tryGet() : nullptr;
  if (!previous || previous == cur) return;
  ++carPreviousNodes;
  // Set before the reset below, because putBack uses currentNode when wrongNode is unset.
  currentNode.set(previous);
  if (carPreviousNodes == kFallBackReset) {
    carPreviousNodes = 0;
    putBack();
  }
  goNextNode = true;
}

// Back onto the last node reached in order, one unit up, turned like it; while none has been
// reached (the player's car), onto the current node, so a lost car still comes back.
void AIVehicle::putBack() {
  SceneObject* spot = wrongNode.tryGet();
  if (!spot) spot = currentNode.get();
  if (RigidBody* body = getComponent<RigidBody>()) body->sleep();
  transform().setRotation(spot->transform().rotation());
  transform().setPosition(spot->transform().position() + Vector3{0, 1, 0});
  currentNode.set(spot);
}

void AIVehicle::updateThrottle(RaceHudState& hud) {
  AINode* node = AINode::of(currentNode.tryGet());
  if (!node) return;
  // AISteer still holds last frame's value, since steering is computed after throttle: a steer of
  // -0.4 or 0.4 gives an AIAccel of -0.4.
  if (AISteer != 0 && car().speed > kBrakeZoneSpeed && node->nodeSetting.brakeing) {
    AIAccel = -std::fabs(AISteer);
    hud.carBrakeWarning = true;
  } else {
    AIAccel = 0.2f;
  }
  if (goNextNode) {
    goNextNode = false;
    // A node without a link leaves nextNode unset, and nodesReady idles the driver from the next
    // frame.
    nextNode.set(node->nextNode.tryGet());
  }
}

void AIVehicle::steerToward(const Vector3& target) {
  const Vector3 p = transform().inverseTransformPoint(target);
  const float a = std::atan2(p.x, p.z) * 57.29578f;
  // A target 5 units right and 5 ahead is at 45 degrees, which makes the steering goal 0.75. One
  // further round than 65 degrees is held to about 1.08.
  targetAngle = Mathf::clamp(a, -65.0f, 65.0f);
  AISteer = Mathf::smoothStep(AISteer, targetAngle / 60.0f, steerSpeed / 3.0f);
}

LAPLINE_REGISTER_TYPE(AIVehicle) {
  type.field("carRestTime", &AIVehicle::carRestTime)
      .field("forwardSpeed", &AIVehicle::forwardSpeed)
      .field("steerSpeed", &AIVehicle::steerSpeed)
      .field("nextNodeDistance", &AIVehicle::nextNodeDistance)
      .field("frontPoint", &AIVehicle::frontPoint)
      .field("currentNode", &AIVehicle::currentNode)
      .field("nextNode", &AIVehicle::nextNode)
      .field("wrongNode", &AIVehicle::wrongNode)
      .field("currentLap", &AIVehicle::currentLap)
      .field("playerCurrentTime", &AIVehicle::playerCurrentTime)
      .field("playerBestTime", &AIVehicle::playerBestTime)
      .field("playerLastTime", &AIVehicle::playerLastTime)
      .field("AIAccel", &AIVehicle::AIAccel)
      .field("AISteer", &AIVehicle::AISteer)
      .field("AIBrake", &AIVehicle::AIBrake)
      .field("goNextNode", &AIVehicle::goNextNode)
      .field("getLap", &AIVehicle::getLap)
      .field("carPreviousNodes", &AIVehicle::carPreviousNodes)
      .field("targetAngle", &AIVehicle::targetAngle);
}

}  // namespace lapline

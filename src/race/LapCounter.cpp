/*
 * Adds one to a public count when a collider tagged as the player enters the trigger.
 */
#include "race/LapCounter.h"

#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void LapCounter::onTriggerEnter(Collider& other) {
  // Matches part of the tag, so "PlayerCar" would count as well.
  if (other.gameObject().tag().find("Player") != std::string::npos) ++lapCount;
}

LAPLINE_REGISTER_TYPE(LapCounter) { type.field("lapCount", &LapCounter::lapCount); }

}  // namespace lapline

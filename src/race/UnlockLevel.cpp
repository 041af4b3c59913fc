/*
 * Raises the stored unlock level through Store::raiseInt, under one key.
 */
#include "race/UnlockLevel.h"

#include "platform/store/Store.h"

namespace lapline {

void UnlockLevel::raiseTo(int level) {
  Store::raiseInt("UnlockedLevel", level);
}

}  // namespace lapline

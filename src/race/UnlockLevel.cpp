#include "race/UnlockLevel.h"

#include <algorithm>

#include "platform/store/Store.h"

namespace lapline {

void UnlockLevel::raiseTo(int level) {
  Store::setInt("UnlockedLevel", std::max(Store::getInt("UnlockedLevel"), level));
}

}  // namespace lapline

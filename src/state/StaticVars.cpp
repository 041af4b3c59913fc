/*
 * Registers five static flags under their own names, each bound to the variable itself, so the
 * name reaches the live value.
 */
#include "state/StaticVars.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_VALUES(StaticVars) {
  values.value("seasonGame", &StaticVars::seasonGame)
      .value("pvpGame", &StaticVars::pvpGame)
      .value("knockOut", &StaticVars::knockOut)
      .value("polePos", &StaticVars::polePos)
      .value("polePosRewardedVdo", &StaticVars::polePosRewardedVdo);
}

}  // namespace lapline

#include "menu/SecondMsgNextBtn.h"

#include "hud/GameplayGUI.h"
#include "platform/core/GameError.h"
#include "platform/scene/TypeRegistry.h"
#include "state/StaticVars.h"

namespace lapline {

// Sets the season flag only; the other mode flags stay as they are.
void SecondMsgNextBtn::NextBtn2() {
  LapsPanel->setActive(true);
  StaticVars::seasonGame = true;
  SceneObject* notes = gameObject().parent();
  if (!notes) throw MissingReference("the button " + gameObject().path() + " has no parent panel to close");
  notes->setActive(false);
  GameplayGUI::isQualifyingRace = true;
}

LAPLINE_REGISTER_TYPE(SecondMsgNextBtn) {
  type.field("LapsPanel", &SecondMsgNextBtn::LapsPanel).op("NextBtn2", &SecondMsgNextBtn::NextBtn2);
}

}  // namespace lapline

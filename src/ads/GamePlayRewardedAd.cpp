/*
 * Puts the race-start offer between a frozen race and the next panel. Both answer operations take
 * the same path through answer(), which swaps the panels and disables the opponents' cars but
 * leaves the time scale at 0; ToggleTimeScale alone sets it back to 1.
 */
#include "ads/GamePlayRewardedAd.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

void GamePlayRewardedAd::onFirstFrame() { Time::setTimeScale(0); }

void GamePlayRewardedAd::ShowRewardedVideo() { answer(); }
void GamePlayRewardedAd::DontShowAd() { answer(); }

void GamePlayRewardedAd::answer() {
  if (Store::getInt("FirstRace") != 0) counterPanel.get()->setActive(true);
  else if (SceneObject* tutorial = tutorialPanel.tryGet()) tutorial->setActive(true);
  gamePlayAd.get()->setActive(false);
  // Runs after the panels have been swapped, so a missing CarController throws with the offer
  // already closed and the later cars in the list still enabled.
  for (auto& opponent : enemyCars) {
    CarController* car = opponent.get()->gameObject().getComponent<CarController>();
    if (!car) throw MissingReference("no CarController beside the AI driver on " + opponent.get()->gameObject().path());
    car->setEnabled(false);
  }
}

void GamePlayRewardedAd::ToggleTimeScale() { Time::setTimeScale(1); }

LAPLINE_REGISTER_TYPE(GamePlayRewardedAd) {
  type.field("tutorialPanel", &GamePlayRewardedAd::tutorialPanel)
      .field("counterPanel", &GamePlayRewardedAd::counterPanel)
      .field("gamePlayAd", &GamePlayRewardedAd::gamePlayAd)
      .field("enemyCars", &GamePlayRewardedAd::enemyCars)
      .op("ShowRewardedVideo", &GamePlayRewardedAd::ShowRewardedVideo)
      .op("DontShowAd", &GamePlayRewardedAd::DontShowAd)
      .op("ToggleTimeScale", &GamePlayRewardedAd::ToggleTimeScale);
}

}  // namespace lapline

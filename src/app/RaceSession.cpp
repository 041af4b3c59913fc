/*
 * Follows one race through three engine hooks. onSceneStarting clears what the last scene left,
 * onInput answers the offer and keeps the autopilot at the controls, and onAfterGui counts frames,
 * prints what is new and notes the end. Progress is read from RaceStandings::instance and compared
 * with what was already printed, so each line comes out once. After the end only the frame count
 * goes on.
 */
#include "app/RaceSession.h"

#include <iostream>

#include "ads/GamePlayRewardedAd.h"
#include "app/scenario/PlayerCar.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "race/Counter.h"
#include "race/RaceRecords.h"
#include "race/RaceStandings.h"

namespace lapline {
namespace {

std::string lapTime(int steps) { return RaceRecords::timeText(RaceStandings::ms(steps)); }

}  // namespace

RaceSession::RaceSession(bool autopilot, std::ostream* out, bool answerOffer)
    : autopilot_(autopilot), out_(out), answerOffer_(answerOffer) {}

// Emptying car_ makes drive take the route again in the new scene, and clearing the two lists lets
// its countdown and laps print from the start.
void RaceSession::onSceneStarting(Scene&) {
  answered_ = ended_ = won_ = false;
  countdownShown_.clear();
  lapsPrinted_.clear();
  car_ = {};
  frames_ = 0;
  started_ = std::chrono::steady_clock::now();
}

// The clock stops at the race's end, so a later call still gives the race's own duration.
double RaceSession::wallSeconds() const {
  auto end = ended_ ? finished_ : std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - started_).count();
}

void RaceSession::onInput(Scene& scene) {
  if (answerOffer_ && !answered_) answerOffer(scene);
  if (autopilot_ && !ended_) drive(scene);
}

// What the offer's "No thanks" does, then the tutorial's "Got it" when the first race shows it.
void RaceSession::answerOffer(Scene& scene) {
  GamePlayRewardedAd* offer = scene.findFirst<GamePlayRewardedAd>();
  if (!offer) return;
  SceneObject* panel = offer->gamePlayAd.tryGet();
  // The panel may show only some frames after the start. Until it does, answered_ stays false and
  // the next input tries again.
  if (!panel || !panel->activeInHierarchy()) return;
  answered_ = true;
  offer->DontShowAd();
  offer->ToggleTimeScale();
  SceneObject* tutorial = offer->tutorialPanel.tryGet();
  if (tutorial && tutorial->activeSelf()) {
    tutorial->setActive(false);
    if (SceneObject* counter = offer->counterPanel.tryGet()) counter->setActive(true);
  }
}

void RaceSession::drive(Scene& scene) {
  CarController* c = scenario::playerCar(scene);
  if (!c) return;
  // The route is taken once for each new car, not on every frame.
  if (c != car_.get()) {
    car_ = Handle<CarController>(c);
    driver_->takeRoute(scene);
  }
  // Checked on every input, so the autopilot takes the controls back if another script has
  // replaced it.
  if (c->playerControls()->script() != driver_.get()) scenario::takeOverPlayerControls(*c, driver_);
}

void RaceSession::onAfterGui(Scene& scene) {
  // Counted before the early return, so frames after the end are included.
  ++frames_;
  if (ended_) return;
  printCountdown(scene);
  // Laps go before the test for the end, so the last lap's line is printed ahead of the result.
  printLaps();
  RaceStandings* s = RaceStandings::instance.get();
  if (s && s->ended()) {
    ended_ = true;
    // Copied at the end, so won() doesn't follow later changes to the static flag.
    won_ = CheckpointsLaps::hasPlayerWon;
    finished_ = std::chrono::steady_clock::now();
    printEnd();
  }
}

void RaceSession::printCountdown(Scene& scene) {
  Counter* counter = scene.findFirst<Counter>(false);
  if (!counter) return;
  const Ref<SceneObject>* steps[] = {&counter->Three, &counter->Two, &counter->One, &counter->GO};
  static const char* const kWords[] = {"3", "2", "1", "GO!"};
  // resize keeps the flags already set, so a step that stays active for many frames prints its
  // word once.
  countdownShown_.resize(4, false);
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = steps[i]->tryGet();
    if (o && o->activeSelf() && !countdownShown_[i]) {
      countdownShown_[i] = true;
      if (out_) *out_ << kWords[i] << std::endl;
    }
  }
}

void RaceSession::printLaps() {
  RaceStandings* s = RaceStandings::instance.get();
  if (!s || !out_) return;
  const auto& cars = s->cars();
  lapsPrinted_.resize(cars.size(), 0);
  const int total = CheckpointsLaps::totalLaps;
  for (size_t i = 0; i < cars.size(); ++i) {
    const auto& c = cars[i];
    // Catches up when several laps were added since the last frame. With one lap printed and two
    // recorded, lap becomes 1, the count 2, and the line says lap 2.
    while (lapsPrinted_[i] < c.lapSteps.size()) {
      const size_t lap = lapsPrinted_[i]++;
      if (c.player)
        *out_ << "Lap " << lap + 1 << "/" << total << "  " << lapTime(c.lapSteps[lap]) << "  place "
              << s->playerPlace() << "/" << cars.size() << std::endl;
      else
        *out_ << "  " << c.name << " lap " << lap + 1 << "/" << total << "  " << lapTime(c.lapSteps[lap])
              << std::endl;
    }
  }
}

void RaceSession::printEnd() {
  RaceStandings* s = RaceStandings::instance.get();
  if (!s || !out_) return;
  const auto* p = s->player();
  *out_ << (won_ ? "Race won" : "Race lost");
  if (p && p->finished) *out_ << " in " << lapTime(p->finishStep);
  *out_ << ", place " << s->playerPlace() << "/" << s->cars().size() << std::endl;
  const auto order = s->order();
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& c = s->cars()[order[i]];
    *out_ << "  " << i + 1 << ". " << c.name << "  ";
    // A car with one of three laps done shows "on lap 2/3".
    if (c.finished) *out_ << lapTime(c.finishStep);
    else *out_ << "on lap " << c.lapSteps.size() + 1 << "/" << CheckpointsLaps::totalLaps;
    *out_ << std::endl;
  }
  const auto& b = s->beaten();
  if (b.race) *out_ << "New record: best race time" << std::endl;
  if (b.lap) *out_ << "New record: best lap" << std::endl;
}

}  // namespace lapline

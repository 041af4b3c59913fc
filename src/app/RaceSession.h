#pragma once
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario/Autopilot.h"
#include "platform/scene/EngineModule.h"
#include "platform/scene/Object.h"

namespace lapline {

class CarController;

// One race entered from the command line, looked after while it runs (headless or in a
// window): it answers the race-start offer as a player declining it would (and closes the
// first race's tutorial), drives the player's car with the autopilot when asked, and prints
// the race as it goes: the countdown, each of the player's laps with its time and place, each
// opponent's laps, and the outcome.
class RaceSession : public EngineModule {
 public:
  // `out` may be null (nothing printed). A replay answers the offer itself, as recorded:
  // `answerOffer` false.
  RaceSession(bool autopilot, std::ostream* out, bool answerOffer = true);

  void onSceneStarting(Scene& scene) override;
  void onInput(Scene& scene) override;
  void onAfterGui(Scene& scene) override;

  bool ended() const { return ended_; }
  bool won() const { return won_; }
  // Real seconds from the race scene's start to its end (or to now).
  double wallSeconds() const;
  long frames() const { return frames_; }

 private:
  void answerOffer(Scene& scene);
  void drive(Scene& scene);
  void printCountdown(Scene& scene);
  void printLaps();
  void printEnd();

  bool autopilot_;
  std::ostream* out_;
  bool answerOffer_;
  bool answered_ = false;
  bool ended_ = false;
  bool won_ = false;
  std::shared_ptr<Autopilot> driver_ = std::make_shared<Autopilot>();
  Handle<CarController> car_;
  std::vector<bool> countdownShown_;
  std::vector<size_t> lapsPrinted_;
  long frames_ = 0;
  std::chrono::steady_clock::time_point started_{}, finished_{};
};

}  // namespace lapline

#include "platform/vehiclegame/RaceHudState.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehiclegame/DrivableCar.h"

namespace lapline {
namespace {

// "m:ss.cc"
std::string lapText(float seconds) {
  // Catches negative, infinite and NaN times before the conversion to int, which is undefined for
  // values an int cannot hold.
  if (seconds < 0 || !std::isfinite(seconds)) seconds = 0;
  int centis = static_cast<int>(std::floor(seconds * 100.0f));
  char buf[32];
  // 83.456 s is 8345 hundredths after rounding down: 8345 / 6000 = 1, 83 % 60 = 23 and 8345 % 100
  // = 45, so "1:23.45".
  std::snprintf(buf, sizeof buf, "%d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
  return buf;
}

constexpr float kOffScreen = 20;  // pixels past the right edge

}  // namespace

// The newest one created takes over as the current HUD.
void RaceHudState::onCreate() { instance_.set(this); }

// Nothing is drawn while time stands (the race-start offer, the pause menu, the end panels),
// so the indicators never cover those panels.
void RaceHudState::onGui() {
  if (Time::timeScale() == 0) return;
  const float w = static_cast<float>(Engine::get().config().screenWidth);
  GuiStyle warn;
  warn.fontSize = 32;
  warn.color = Color::red();
  warn.alignment = GuiStyle::Align::MiddleCenter;
  if (carWrongWay) Gui::label(w / 2 - 150, 430, 300, 40, "WRONG WAY", warn);
  if (carBrakeWarning) Gui::label(w / 2 - 150, 475, 300, 40, "BRAKE!", warn);

  DrivableCar* car = scene().findFirst<DrivableCar>();
  const AIDriverInput* driver = car ? car->aiVehicle() : nullptr;
  if (!driver) return;
  // The lap clocks are drawn just past the screen's right edge: the game's HUD shows the same
  // figures counted in whole physics steps (as its records are), and a second clock a frame
  // apart on screen would disagree with it by hundredths. They stay drawn for what reads them.
  GuiStyle times;
  times.fontSize = 18;
  times.alignment = GuiStyle::Align::UpperRight;
  Gui::label(w + kOffScreen, 100, 220, 24, "Lap " + lapText(driver->lapTime()), times);
  if (driver->bestLapTime() > 0) Gui::label(w + kOffScreen, 126, 220, 24, "Best " + lapText(driver->bestLapTime()), times);
}

LAPLINE_REGISTER_TYPE(RaceHudState) {
  type.field("gameStarted", &RaceHudState::gameStarted)
      .field("gamePaused", &RaceHudState::gamePaused)
      .field("gameFinished", &RaceHudState::gameFinished)
      .field("carWrongWay", &RaceHudState::carWrongWay)
      .field("carBrakeWarning", &RaceHudState::carBrakeWarning)
      .field("driftAmount", &RaceHudState::driftAmount);
}

}  // namespace lapline

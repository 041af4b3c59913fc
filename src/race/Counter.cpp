/*
 * Runs the start sequence as named delayed calls, set up together on the first frame. The steps
 * swap one countdown image for the next, and the last of them unfreezes the cars, shows the
 * controls and schedules the hiding of the countdown panel. The names given to callAfter match the
 * operations registered at the end, so rename a step in both places.
 */
#include "race/Counter.h"

#include "platform/physics/RigidBody.h"
#include "platform/scene/TypeRegistry.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

// Clears every frozen position and rotation axis of the car's body.
void release(SceneObject& car) {
  auto* body = car.getComponent<RigidBody>();
  // Stops with the object's path in the message, rather than leaving a car frozen without a word.
  if (!body) throw MissingReference("no RigidBody on " + car.path() + " to release");
  body->constraints = RigidbodyConstraints::None;
}

}  // namespace

void Counter::onFirstFrame() {
  // The delays count from this frame, not from each other: GO appears at 4.5 s, 1.5 s after One.
  callAfter("StartThree", kThreeAt);
  callAfter("StartTwo", kTwoAt);
  callAfter("StartOne", kOneAt);
  callAfter("Go", kGoAt);
  callAfter("StartEngine", kStartAt);
}

void Counter::StartThree() { Three.get()->setActive(true); }

void Counter::StartTwo() {
  Two.get()->setActive(true);
  Three.get()->setActive(false);
}

void Counter::StartOne() {
  One.get()->setActive(true);
  Two.get()->setActive(false);
}

void Counter::Go() {
  One.get()->setActive(false);
  GO.get()->setActive(true);
}

void Counter::StartEngine() {
  GO.get()->setActive(false);
  for (auto* car : {&enemyCar1, &enemyCar2, &enemyCar3}) car->get()->setEnabled(true);
  // This controller starts only in a pvpGame, but the body of OneVsOneEngine is released below in
  // either case, so that reference is needed in both modes.
  if (StaticVars::pvpGame) {
    oneVoneCar.get()->setEnabled(true);
    oneVoneCar.get()->engineRunning = true;
  }
  release(playerCar.get()->gameObject());
  for (auto* car : {&enemyCar1, &enemyCar2, &enemyCar3}) release(car->get()->gameObject());
  release(*OneVsOneEngine.get());
  ControlsPanel.get()->setActive(true);
  // Counted from this step, so the panel goes 8 s after the first frame.
  callAfter("HidePanel", kHidePanelAfterStart);
}

void Counter::HidePanel() { CounterPanel.get()->setActive(false); }

LAPLINE_REGISTER_TYPE(Counter) {
  type.field("Three", &Counter::Three)
      .field("Two", &Counter::Two)
      .field("One", &Counter::One)
      .field("GO", &Counter::GO)
      .field("enemyCar1", &Counter::enemyCar1)
      .field("enemyCar2", &Counter::enemyCar2)
      .field("enemyCar3", &Counter::enemyCar3)
      .field("playerCar", &Counter::playerCar)
      .field("oneVoneCar", &Counter::oneVoneCar)
      .field("OneVsOneEngine", &Counter::OneVsOneEngine)
      .field("ControlsPanel", &Counter::ControlsPanel)
      .field("CounterPanel", &Counter::CounterPanel)
      .op("StartThree", &Counter::StartThree)
      .op("StartTwo", &Counter::StartTwo)
      .op("StartOne", &Counter::StartOne)
      .op("Go", &Counter::Go)
      .op("StartEngine", &Counter::StartEngine)
      .op("HidePanel", &Counter::HidePanel);
}

}  // namespace lapline

#pragma once
#include <string>
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace lapline {

// The vehicle game package's car chooser in the garage, the only writer of "CurrentVehicle":
// the index of the chosen car in the race manager's list of car templates. `carNames` lists
// those cars in the same order. Each forward step runs `onStep` once (the garage binds its
// showcase's step there), so the showcase always shows the car that will race.
class CarCarousel : public Component {
 public:
  std::vector<std::string> carNames;  // one per car template of the race, in its order
  Ref<Text> label;                    // shows the chosen car's name; optional
  std::vector<Binding> onStep;        // run once per forward step of the carousel

  int current() const { return current_; }

  // Takes the stored car, clamped into the list (a stored value outside it is logged and
  // replaced), writes it back, and steps the showcase from its first car to it.
  void onFirstFrame() override;
  void Next();
  void Previous();

 private:
  void step(int forward);
  void write();
  int current_ = 0;
};

}  // namespace lapline

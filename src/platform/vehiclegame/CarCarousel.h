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
// those cars in the same order. The garage's showcase only steps forwards, through
// `showcaseSize` cars from its first: after every choice the carousel runs `onStep` (bound to
// the showcase's step) as often as it takes to bring car `current % showcaseSize` on show, so
// the car a player looks at is the car they race.
class CarCarousel : public Component {
 public:
  std::vector<std::string> carNames;  // one per car template of the race, in its order
  Ref<Text> label;                    // shows the chosen car's name; optional
  std::vector<Binding> onStep;        // one forward step of the showcase
  int showcaseSize = 0;               // cars in the showcase; 0: as many as carNames

  int current() const { return current_; }

  // Takes the stored car, clamped into the list (a stored value outside it is logged and
  // replaced), writes it back, and steps the showcase from its first car to it.
  void onFirstFrame() override;
  void Next();
  void Previous();

 private:
  void choose(int index);
  int current_ = 0;
  int shown_ = 0;  // the showcase's car on show, from 0
};

}  // namespace lapline

#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "state/Difficulty.h"

namespace lapline {

// The opponents' difficulty in the settings: three buttons, easy, normal and hard. The chosen
// one is drawn in `chosenColor`, the other two in `otherColor`, from the stored "Difficulty"
// every frame (so an erased store shows normal at once). The choice is stored when a button is
// pressed and holds from the next race on.
class DifficultySetting : public Behaviour {
 public:
  Ref<Button> easyButton, normalButton, hardButton;
  Color chosenColor{0.18f, 0.62f, 1.0f, 1.0f};  // the theme's accent, as a chosen control scheme
  Color otherColor = Color::white();

  void onFrame() override;

  void Easy() { choose(Difficulty::Easy); }
  void Normal() { choose(Difficulty::Normal); }
  void Hard() { choose(Difficulty::Hard); }

 private:
  void choose(Difficulty d);
  void draw(Difficulty d) const;
};

}  // namespace lapline

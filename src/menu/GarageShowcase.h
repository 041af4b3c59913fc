#pragma once
#include <vector>

#include "menu/ChangeTexture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lapline {

// The garage's show: turns the showcase cars and the turntable under them, gives every car's
// body the paint on show (the colour picker paints `paintSource`, the first car's body), and
// shows the shown car's character and its three bars (speed, acceleration, grip) from its
// CarProfile. The shown car is the one whose `Body` is on, as the carousel leaves it.
// The colour picker sits in the garage panel and wakes only when the garage opens, so on its
// own first frame the show paints the stored colour from the picker's list: the car on the
// turntable wears the chosen paint on every screen of the menu, not only in the garage.
class GarageShowcase : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> cars;  // the showcase cars, each with a CarProfile and a Body
  Ref<SceneObject> turntable;          // turns with the cars; optional
  Ref<MeshRenderer> paintSource;       // the body the colour picker paints
  Ref<ChangeTexture> picker;           // its colour list; optional
  Ref<Text> character;                 // optional
  Ref<Image> speedBar, accelerationBar, gripBar;  // optional
  float spinSpeed = 14.0f;             // degrees a second, real time (the menu may be paused)

  int shown() const { return shown_; }  // index into `cars`, -1 when none is on show
  void onFirstFrame() override;
  void onFrame() override;

 private:
  int shown_ = -1;
};

}  // namespace lapline

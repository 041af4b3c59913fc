#pragma once
#include "platform/core/Color.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace lapline {

// The picture's quality in the settings: three buttons, low, medium and high. The one in force
// is drawn in `chosenColor`, the other two in `otherColor`, every frame (the game's own choice
// from its frame times shows as it is made). A press is the player's choice: stored, in force
// at once, and never overridden by the game's (QualityStore).
class QualitySetting : public Behaviour {
 public:
  Ref<Button> lowButton, mediumButton, highButton;
  Color chosenColor{0.18f, 0.62f, 1.0f, 1.0f};  // the theme's accent, as the opponents' row
  Color otherColor = Color::white();

  void onFrame() override;

  void Low() { choose(QualityPreset::Low); }
  void Medium() { choose(QualityPreset::Medium); }
  void High() { choose(QualityPreset::High); }

 private:
  void choose(QualityPreset p);
  void draw(QualityPreset p) const;
};

}  // namespace lapline

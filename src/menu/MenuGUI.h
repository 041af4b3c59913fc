#pragma once
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "state/SchemeButtons.h"
#include "state/SoundSettings.h"

namespace lapline {

// The main menu: which of its panels are on, the race mode, laps, sound, music, master volume,
// control scheme and the player's name. Loads no scene itself (the watch-ad panel does).
class MenuGUI : public Behaviour, public SchemeButtons, public SoundSettings {
 public:
  static inline Handle<MenuGUI> instance;  // this menu, set on creation; nothing reads it
  // The track number last picked in the track selection.
  static inline int selectedLevel = 0;

  Ref<SceneObject> initialPanel, mainMenuPanel, garagePanel, lapSelectPanel, watchAdPanel, selectTrackPanel;
  Ref<SceneObject> StartScene, settingPanel, exitPanel;
  // Objects of the first-race menu, switched off at every start once the first race is won.
  std::vector<Ref<SceneObject>> Level1Objects;
  Ref<InputField> driverName;
  Ref<InputField> lapsField;  // decimal digits
  std::string name;           // the name as last saved

  void onCreate() override;
  void onFirstFrame() override;
  void onFrame() override;

  void TogglePanel();
  void StartingPanel();
  void Season();
  void OneVSOne();
  void KnockOutGame();
  void SelectLevel(int Level);
  void LapSelection();
  void Garage();
  void Setting();
  void GoBack();
  void Save();
  void ToggleSound();
  void ToggleMusic();
  void Steering();
  void Buttons();
  void Tilt();
  void SetControl();
  void Rate();
  void More();
  void Yes();
  void ShowText();

  void T_SetSound();
  void T_SetControls();
  void T_UnlockLevels();

 private:
  void focusName();
};

}  // namespace lapline

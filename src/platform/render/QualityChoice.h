#pragma once
#include <optional>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace lapline {

// The quality preset in the store: "Quality" holds it as 1 low, 2 medium, 3 high (absent, or
// any other value: not chosen yet), "QualityByPlayer" is 1 when the player chose it in the
// settings rather than the game from its frame times. The player's choice is never overridden.
struct QualityStore {
  static constexpr const char* kKey = "Quality";
  static constexpr const char* kByPlayerKey = "QualityByPlayer";

  static std::optional<QualityPreset> stored();
  static bool chosenByPlayer();
  // The player's choice, in force at once.
  static void storePlayers(QualityPreset p);
  // The game's own choice; false (and nothing stored) when the player has chosen.
  static bool storeAutomatic(QualityPreset p);
  // The preset a run starts with: the stored one, else the full picture.
  static QualityPreset startPreset() { return stored().value_or(QualityPreset::High); }
};

// Picks the preset from the frame times of a window run. Until a preset is stored it tries the
// full picture and steps down while the frames run slower than a 60 Hz frame, then stores the
// one that keeps up. After that it watches longer stretches and steps down one preset when a
// stretch falls well behind (a heavier track than the menu); it never steps up, so it cannot
// swing between two presets. It changes nothing once the player has chosen. Frames right after
// a change (new targets, programs) and single long frames (a scene load) are not counted.
class QualityChooser {
 public:
  static constexpr double kSettleS = 1.0;         // not counted after the start and each change
  static constexpr double kTrialS = 2.0;          // frames judged for each preset tried
  static constexpr double kWatchS = 8.0;          // the stretch watched once chosen
  static constexpr double kKeepsUp = 1.1;         // a trial's median frame up to this many periods keeps the preset
  static constexpr double kBehind = 1.35;         // a watched stretch's median beyond this many periods steps down
  static constexpr double kIgnoredFrameS = 0.25;  // a frame this long is a load, not the pace

  // Starts from the store; the preset to draw with is preset(). `periodS` is the frame the
  // window aims at: a 60 Hz frame, or longer where the display refreshes slower or the frame
  // limiter is set lower (frames held to it are not slow frames).
  explicit QualityChooser(double periodS = 1.0 / 60);
  // One frame's wall time (the time from the last frame's start to this one's). True when the
  // preset changed: apply it (RenderQuality::apply) from the next frame on.
  bool frame(double seconds);
  QualityPreset preset() const { return preset_; }
  // Whether it is still trying presets (nothing stored yet).
  bool trying() const { return trying_; }

 private:
  bool change(QualityPreset to);

  QualityPreset preset_;
  double keepsUpS_, behindS_;
  bool trying_ = false;
  bool frozen_ = false;  // the player chose
  double settle_ = kSettleS;
  double counted_ = 0;
  std::vector<double> frames_;
};

}  // namespace lapline

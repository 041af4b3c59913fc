#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace lapline {

// The game's sounds by name. The built-in ones are synthesised in code when first asked for (no
// audio files needed): "click", "beep" and "beepGo" (the countdown), "thump", and the two pieces
// of music "menuMusic" and "raceMusic" (`GameMusic`: songs, worked out as they play, that loop
// without a seam). A name ending in .wav is a file under the assets' audio folder, read once; a
// file that cannot be read is one error naming it and silence for that clip.
class ClipLibrary {
 public:
  static constexpr int kRate = 48000;
  explicit ClipLibrary(std::string audioDir = "");
  // The clip, or null (unknown name, unreadable file: reported once).
  const AudioClip* get(const std::string& name);

  // The synthesised clips, also for tests.
  static AudioClip synthesise(const std::string& name);
  static bool builtIn(const std::string& name);

 private:
  const AudioClip* load(const std::string& name);
  std::string dir_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
};

}  // namespace lapline

#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

struct AudioClipKind;
// A clip by name in the asset tables; the audio layer synthesises the game's clips.
using AudioClipRef = NamedAsset<AudioClipKind>;

// Plays one clip. `volume` is 0 … 1 (stored clamped), scaled by the master volume when heard.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  bool playOnAwake = true;  // plays when it is first enabled
  bool mute = false;
  // Heard from where it is: quieter with distance from the listener (full within minDistance,
  // falling as minDistance / distance, silent past maxDistance) and panned left or right.
  bool spatial = false;
  float minDistance = 5;    // m
  float maxDistance = 150;  // m
  // Bumps each time play() starts the clip again from its beginning.
  unsigned playCount() const { return playCount_; }

  float volume() const { return volume_; }
  void setVolume(float v);

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // What the player hears now: 0 when stopped or muted, else volume × master volume.
  float audibleVolume() const;

  void onEnable() override;
  void onDisable() override;

 private:
  float volume_ = 1.0f;
  bool playing_ = false;
  bool awoken_ = false;
  unsigned playCount_ = 0;
};

}  // namespace lapline

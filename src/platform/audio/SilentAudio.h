/*
 * Accepts play, stop and update calls and does nothing, so no device is needed.
 */
#pragma once
#include "platform/audio/AudioBackend.h"

namespace lapline {

// Hears nothing.
class SilentAudio : public AudioBackend {
 public:
  void play(const AudioSource&) override {}
  void stop(const AudioSource&) override {}
  void update(float) override {}
};

}  // namespace lapline

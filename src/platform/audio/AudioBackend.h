#pragma once
#include <memory>
#include <string>

#include "platform/core/Vector3.h"

namespace lapline {

class AudioSource;

// What a car sounds like this frame (the vehicle package reports it for every running car).
struct CarSound {
  Vector3 position;
  float rpm = 0;     // engine revolutions a minute
  float load = 0;    // 0 … 1, the gas
  float slip = 0;    // m/s of the worst sideways tyre slip
  float impact = 0;  // m/s of velocity lost to a hit this frame (0: none)

  // m/s lost in one frame: a knock worth hearing (and, for the effects, worth seeing sparks).
  static constexpr float kKnock = 1.5f;
};

// Where sources are heard. The silent backend (headless, no device) only keeps state; the
// window's SDL backend mixes the synthesised clips. Called on the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const AudioSource& s) = 0;
  virtual void stop(const AudioSource& s) = 0;
  // Once a frame, with the master volume, after every source changed its volume.
  virtual void update(float masterVolume) = 0;
  // Where the ears are (the first active AudioListener), before update().
  virtual void setListener(const Vector3& /*position*/, const Vector3& /*right*/) {}
  // Once a frame per running car, before update(); a car not reported in a frame goes quiet.
  virtual void carSound(const void* /*car*/, const CarSound& /*sound*/) {}

  static AudioBackend& current();
  // Installs a backend (null: back to silence).
  static void install(std::unique_ptr<AudioBackend> b);
};

}  // namespace lapline

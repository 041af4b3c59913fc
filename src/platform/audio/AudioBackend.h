#pragma once
#include <memory>
#include <string>

namespace lapline {

class AudioSource;

// Where sources are heard. The silent backend (headless, no device) only keeps state; the
// window's SDL backend mixes the synthesised clips. Called on the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const AudioSource& s) = 0;
  virtual void stop(const AudioSource& s) = 0;
  // Once a frame, with the master volume, after every source changed its volume.
  virtual void update(float masterVolume) = 0;

  static AudioBackend& current();
  // Installs a backend (null: back to silence).
  static void install(std::unique_ptr<AudioBackend> b);
};

}  // namespace lapline

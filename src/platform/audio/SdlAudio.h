#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"

namespace lapline {

// Sound over SDL's audio device: each frame the sources that play, and the cars' engines,
// tyres and knocks, become a voice set for the mixer, which runs in SDL's callback.
class SdlAudio : public AudioBackend {
 public:
  // Opens the default device (SDL_AUDIODRIVER chooses the driver); null, with one line in the
  // log, when none opens: the game then goes on in silence.
  static std::unique_ptr<SdlAudio> open(const std::string& audioDir);
  // The same without touching the log (from any thread, the game's main thread being busy
  // elsewhere): `line` is what open() would log, a warning when the result is null.
  static std::unique_ptr<SdlAudio> openQuietly(const std::string& audioDir, std::string& line);
  // A backend with no device (tests): mix() is then called by hand.
  static std::unique_ptr<SdlAudio> detached(const std::string& audioDir);
  ~SdlAudio() override;

  void play(const AudioSource& s) override;
  void stop(const AudioSource& s) override;
  void update(float masterVolume) override;
  void setListener(const Vector3& position, const Vector3& right) override;
  void carSound(const void* car, const CarSound& sound) override;

  Mixer& mixer() { return mixer_; }
  ClipLibrary& clips() { return clips_; }
  // The firing frequency of an engine at `rpm` (a four-cylinder four-stroke: two per turn).
  static float engineHz(float rpm) { return std::max(20.0f, rpm / 60.0f * 2.0f); }

 private:
  explicit SdlAudio(const std::string& audioDir) : clips_(audioDir) {}
  struct Car {
    CarSound sound;
    int engine = -1, squeal = -1, knock = -1;
    uint32_t knocks = 0;
    bool seen = false;
  };
  int takeSlot();
  void freeSlot(int& slot);
  void gains(const Vector3& at, bool spatial, float minD, float maxD, float volume, float& left, float& right) const;
  static void callback(void* self, Uint8* stream, int len);

  Mixer mixer_;
  ClipLibrary clips_;
  SDL_AudioDeviceID device_ = 0;
  std::map<const AudioSource*, int> sources_;
  std::map<const void*, Car> cars_;
  std::array<bool, Mixer::kVoices> used_{};
  Vector3 listener_, listenerRight_{1, 0, 0};
  float master_ = 1;
};

}  // namespace lapline

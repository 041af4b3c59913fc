/*
 * Keeps a source's play state and passes starts and stops to the current backend along with the
 * source itself. Disabling stops the sound, and only the first enabling can start it by itself.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::play() {
  playing_ = true;
  // Raised before the backend is called, and also when already playing: the new number is what
  // marks a restart.
  ++playCount_;
  AudioBackend::current().play(*this);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  AudioBackend::current().stop(*this);
}

float AudioSource::audibleVolume() const {
  if (!playing_ || mute) return 0.0f;
  // Clamped again because AudioListener::volume is public and can be written without its setter.
  return volume_ * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::onEnable() {
  if (playOnAwake && !awoken_) play();
  // Set even when playOnAwake is off, so turning that on later does not start the sound at the
  // next enabling.
  awoken_ = true;
}

void AudioSource::onDisable() { stop(); }

LAPLINE_REGISTER_TYPE(AudioSource) {
  type.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .property<float>("volume", [](const AudioSource& s) { return s.volume(); },
                       [](AudioSource& s, const float& v) { s.setVolume(v); })
      .property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); },
                      [](AudioSource& s, const bool& on) { on ? s.play() : s.stop(); });
}

}  // namespace lapline

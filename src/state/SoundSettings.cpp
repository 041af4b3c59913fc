/*
 * Moves the sound and music switches between the store and the scene, in both directions, and
 * passes the slider's value to the audio listener.
 */
#include "state/SoundSettings.h"

#include "platform/audio/AudioListener.h"
#include "platform/store/Store.h"

namespace lapline {

void SoundSettings::applyStoredSound() const {
  // The key check keeps an absent key from being read as 0, which would mute the music.
  if (Store::hasKey("Music")) {
    const int music = Store::getInt("Music");
    if (music == 0) {
      musicSource->setVolume(0);
      musicToggler->isOn = false;
    } else if (music == 1) {
      musicToggler->isOn = true;
      musicSource->setVolume(kMusicVolume);
    }
  }
  if (Store::hasKey("Sound")) {
    const int sound = Store::getInt("Sound");
    if (sound == 0) {
      buttonClickSound->setVolume(0);
      soundToggler->isOn = false;
    } else if (sound == 1) {
      buttonClickSound->setVolume(1);
      soundToggler->isOn = true;
    }
  }
}

// Writes the store and nothing else; applyStoredSound is what sets the click source's volume.
void SoundSettings::storeSound() const { Store::setInt("Sound", soundToggler->isOn ? 1 : 0); }
void SoundSettings::storeMusic() const { Store::setInt("Music", musicToggler->isOn ? 1 : 0); }
void SoundSettings::applyVolume() const { AudioListener::setVolume(volumeSlider->value()); }

}  // namespace lapline

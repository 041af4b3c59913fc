#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace lapline {

// The sound and music switches and the master volume slider that the menu and the race HUD
// both show. "Sound" governs the button click only, "Music" the music source; each is 1 on,
// 0 off, and any other value (an absent key too) leaves its source and switch as they are.
struct SoundSettings {
  static constexpr float kMusicVolume = 0.15f;

  Ref<Toggle> soundToggler, musicToggler;
  Ref<AudioSource> buttonClickSound;
  Ref<AudioSource> musicSource;
  Ref<Slider> volumeSlider;  // the master volume, 0 … 1, not stored

  // The stored switches onto the sources and the toggles.
  void applyStoredSound() const;
  // The toggles' states into the store.
  void storeSound() const;
  void storeMusic() const;
  // The slider's value as the master volume.
  void applyVolume() const;

  template <class T>
  static void registerFields(TypeBuilder<T>& type) {
    type.field("soundToggler", &SoundSettings::soundToggler)
        .field("musicToggler", &SoundSettings::musicToggler)
        .field("buttonClickSound", &SoundSettings::buttonClickSound)
        .field("musicSource", &SoundSettings::musicSource)
        .field("volumeSlider", &SoundSettings::volumeSlider);
  }
};

}  // namespace lapline

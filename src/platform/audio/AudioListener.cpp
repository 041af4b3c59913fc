/*
 * Clamps the master volume in its setter, but registers the variable itself as "volume".
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void AudioListener::setVolume(float v) { volume = std::clamp(v, 0.0f, 1.0f); }

LAPLINE_REGISTER_TYPE(AudioListener) { type.value("volume", &AudioListener::volume); }

}  // namespace lapline

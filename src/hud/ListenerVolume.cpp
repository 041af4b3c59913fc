/*
 * Hands the slider's value straight to the audio listener, without clamping it or storing it.
 */
#include "hud/ListenerVolume.h"

#include "platform/audio/AudioListener.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void ListenerVolume::ChangeVolume(float newVolume) { AudioListener::setVolume(newVolume); }

LAPLINE_REGISTER_TYPE(ListenerVolume) { type.op("ChangeVolume", &ListenerVolume::ChangeVolume); }

}  // namespace lapline

#include "platform/audio/AudioModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"

namespace lapline {

void AudioModule::onAfterGui(Scene&) { AudioBackend::current().update(AudioListener::volume); }

void AudioModule::onQuit() { AudioBackend::install(nullptr); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<AudioModule>();
}  // namespace

}  // namespace lapline

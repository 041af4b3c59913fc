#include "platform/audio/AudioModule.h"

#include "app/AppHooks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"

namespace lapline {

void AudioModule::onAfterGui(Scene&) { AudioBackend::current().update(AudioListener::volume); }

void AudioModule::onQuit() { AudioBackend::install(nullptr); }

namespace {
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart([](Engine& e, const AppOptions&) {
    e.addModule(std::make_shared<AudioModule>());
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline

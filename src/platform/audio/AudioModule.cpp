/*
 * Updates the current audio backend once a frame after the GUI, placing the ears before the update
 * that uses them, and puts the silent backend back on quit.
 */
#include "platform/audio/AudioModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

void AudioModule::onAfterGui(Scene& scene) {
  AudioBackend& b = AudioBackend::current();
  // With no listener in the scene, setListener() is skipped but the update still runs.
  if (auto* l = scene.findFirst<AudioListener>()) b.setListener(l->gameObject().transform().position(), l->gameObject().transform().right());
  b.update(AudioListener::volume);
}

void AudioModule::onQuit() { AudioBackend::install(nullptr); }

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<AudioModule>("audio");
}  // namespace

}  // namespace lapline

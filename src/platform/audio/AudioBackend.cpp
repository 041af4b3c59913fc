/*
 * Holds the process's one backend, never null. install() destroys the previous backend, so don't
 * keep a reference from current() across it.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/SilentAudio.h"

namespace lapline {
namespace {
std::unique_ptr<AudioBackend>& slot() {
  static std::unique_ptr<AudioBackend> b = std::make_unique<SilentAudio>();
  return b;
}
}  // namespace

AudioBackend& AudioBackend::current() { return *slot(); }

void AudioBackend::install(std::unique_ptr<AudioBackend> b) { slot() = b ? std::move(b) : std::make_unique<SilentAudio>(); }

}  // namespace lapline

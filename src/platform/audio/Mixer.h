#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace lapline {

// What one voice should sound like now. The main thread writes a whole set of them each frame;
// the audio callback reads the newest set, so neither ever waits for the other.
struct VoiceState {
  enum class Kind : uint8_t { Off, Clip, Engine, Squeal };
  Kind kind = Kind::Off;
  uint32_t start = 0;       // changes when the sound starts again from its beginning
  uint32_t take = 0;        // changes each time the slot is handed to another sound: a slot
                            // freed and taken again before the callback sees it off restarts
  const AudioClip* clip = nullptr;  // Clip: owned by the clip library, alive while the mixer is
  bool loop = false;
  float gainLeft = 0, gainRight = 0;  // already scaled by every volume, attenuation and pan
  float pitch = 1;          // Clip: playback rate; Engine: the firing frequency, Hz
  float load = 0;           // Engine: 0 … 1, how hard it works (brighter and louder)
};

// Our own small mixer: up to kVoices voices of clips and two synthesised kinds (an engine
// note and tyre squeal), summed into stereo floats. A library would add a decoder we do not
// need and a second thread model; this is a page of code and never allocates in the callback.
// Hand-over: a lock-free triple buffer of voice sets.
class Mixer {
 public:
  static constexpr int kVoices = 48;
  explicit Mixer(int rate = 48000) : rate_(rate) {}

  // --- main thread ---
  // The set being written for the next hand-over (slots keep their meaning between sets).
  std::array<VoiceState, kVoices>& next() { return sets_[static_cast<size_t>(back_)]; }
  // Hands the set over to the callback; the next set starts as a copy of it.
  void publish();

  // --- audio thread (the SDL callback) ---
  // Interleaved stereo, `frames` frames, overwritten.
  void mix(float* out, int frames);
  int rate() const { return rate_; }

 private:
  struct Playing {  // the callback's own state of a slot
    uint32_t start = ~0u, take = ~0u;
    VoiceState::Kind kind = VoiceState::Kind::Off;
    const AudioClip* clip = nullptr;
    double position = 0;  // Clip: samples into the clip; synths: phase 0 … 1
    double wobble = 0;
    float gainLeft = 0, gainRight = 0;  // ramped toward the target over a buffer (no clicks)
    uint32_t noise = 0x9E3779B9u;
    float rough = 0;
    bool finished = false;
  };
  void mixVoice(const VoiceState& v, Playing& p, float* out, int frames);
  int rate_;
  std::array<std::array<VoiceState, kVoices>, 3> sets_{};
  int back_ = 0;                  // main thread's
  int front_ = 2;                 // callback's
  std::atomic<int> middle_{1};    // index, plus 4 when it holds a set the callback has not taken
  std::array<Playing, kVoices> playing_{};
};

}  // namespace lapline

/*
 * Hands out audio clips by name, making each one on first request and caching it. get() looks in
 * the cache, then synthesises a built-in name from sine waves, noise or a song, and passes any
 * other name to load(), which decodes a WAV file through SDL. Synthesised effects and loaded files
 * both end as mono float samples at kRate. A failed load is cached too, as a null entry.
 */
#include "platform/audio/ClipLibrary.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/GameMusic.h"
#include "platform/core/Log.h"
#include "platform/system/FileBytes.h"

namespace lapline {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr int R = ClipLibrary::kRate;

// A small deterministic noise source, so every start sounds the same.
struct Noise {
  // The seed must not be zero: xorshift maps zero to itself, and the noise would become a
  // constant. next() scales the 32-bit state to about -1 … 1.
  uint32_t s = 0x1234567u;
  float next() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

AudioClip make(const std::string& name, double seconds) {
  AudioClip c;
  c.name = name;
  c.rate = R;
  c.samples.assign(static_cast<size_t>(seconds * R), 0.0f);
  return c;
}

// Rises linearly over the attack, then falls to zero along a squared curve. With attack 0.002 and
// length 0.35, t = 0.176 is halfway down, so r is 0.5 and the result 0.25. The 1e-6 floor avoids
// dividing by zero when the attack fills the whole length.
float envelope(double t, double attack, double length) {
  if (t < attack) return static_cast<float>(t / attack);
  double r = std::max(0.0, 1 - (t - attack) / std::max(1e-6, length - attack));
  return static_cast<float>(r * r);
}

AudioClip beep(const std::string& name, double hz, double seconds) {
  AudioClip c = make(name, seconds);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / R;
    // A 5 ms fade in and a 30 ms fade out, because starting or cutting a tone abruptly is heard as
    // a click.
    float env = t < 0.005 ? static_cast<float>(t / 0.005) : t > seconds - 0.03 ? static_cast<float>((seconds - t) / 0.03) : 1.0f;
    c.samples[i] = env * 0.55f * static_cast<float>(std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * 2 * hz * t));
  }
  return c;
}

AudioClip click() {
  AudioClip c = make("click", 0.035);
  Noise n;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / R;
    // The decay alone ends the sound: at 35 ms it is exp(-5.6), about 0.004, so no separate fade
    // out is needed.
    float env = static_cast<float>(std::exp(-t * 160));
    c.samples[i] = env * (0.5f * static_cast<float>(std::sin(kTau * 1900 * t)) + 0.25f * n.next());
  }
  return c;
}

AudioClip thump() {
  AudioClip c = make("thump", 0.35);
  Noise n;
  float lp = 0;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / R;
    double hz = 38 + 50 * std::exp(-t * 18);  // a falling knock
    // The phase is summed sample by sample because the pitch falls, from 88 Hz towards 38 Hz;
    // computing sin(kTau * hz * t) from the current pitch would bend the sweep.
    phase += kTau * hz / R;
    // A one-pole low-pass: each sample moves 8% of the way to the new noise value, leaving a dull
    // rumble.
    lp += 0.08f * (n.next() - lp);
    float env = envelope(t, 0.002, 0.35);
    c.samples[i] = env * (0.85f * static_cast<float>(std::sin(phase)) + 0.6f * lp);
  }
  return c;
}

}  // namespace

ClipLibrary::ClipLibrary(std::string audioDir) : dir_(std::move(audioDir)) {}

bool ClipLibrary::builtIn(const std::string& name) {
  for (const char* n : {"click", "beep", "beepGo", "thump", "menuMusic", "raceMusic"})
    if (name == n) return true;
  return false;
}

// A name not listed here gives an empty clip, so these names must match those in builtIn(), which
// get() checks first.
AudioClip ClipLibrary::synthesise(const std::string& name) {
  AudioClip c{name, {}, kRate};
  if (name == "click") c = click();
  else if (name == "beep") c = beep(name, 880, 0.16);
  else if (name == "beepGo") c = beep(name, 1320, 0.65);
  else if (name == "thump") c = thump();
  else if (name == "menuMusic") c.song = std::make_shared<const Song>(GameMusic::menu());
  else if (name == "raceMusic") c.song = std::make_shared<const Song>(GameMusic::race());
  // No clip clips: a peak above 0.95 is scaled down to it.
  float peak = 0;
  // A song leaves the samples empty, so its peak stays 0 and no scaling is done.
  for (float v : c.samples) peak = std::max(peak, std::fabs(v));
  if (peak > 0.95f)
    for (float& v : c.samples) v *= 0.95f / peak;
  return c;
}

const AudioClip* ClipLibrary::get(const std::string& name) {
  if (name.empty()) return nullptr;
  // A name that failed before is found here as a null entry, so it returns null without reading
  // the file or logging again.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  if (builtIn(name)) {
    auto& slot = clips_[name];
    slot = std::make_unique<AudioClip>(synthesise(name));
    return slot.get();
  }
  return load(name);
}

namespace {
constexpr int kLowestRate = 8000, kHighestRate = 192000;  // Hz a WAV clip may have
constexpr double kLongestClip = 300;                       // s: clips are effects; the music is made in code
}  // namespace

// Reads a WAV file into a mono clip at our rate; anything else, or a damaged file, is one error
// and an empty entry (so it is not tried again every frame).
const AudioClip* ClipLibrary::load(const std::string& name) {
  auto& slot = clips_[name];
  auto fail = [&](const std::string& why) -> const AudioClip* {
    Log::error("Audio: cannot play " + name + ": " + why + "; that clip stays silent");
    slot.reset();
    return nullptr;
  };
  bool wav = name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
  bool ogg = name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
  if (!wav && !ogg) return fail("no clip of that name is built in, and it is not a .wav file");
  if (ogg) return fail("Ogg Vorbis files cannot be decoded in this build; use a .wav file");
  if (name.find("..") != std::string::npos || name.front() == '/') return fail("the name must stay inside the audio folder");
  std::string file = dir_ + "/" + name;
  std::string why;
  const std::optional<std::string> wave = FileBytes::read(file, FileBytes::kSoundBytes, &why);
  if (!wave) return fail("file " + file + ": " + why);
  SDL_AudioSpec wavFormat;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // The 1 has SDL close the memory stream itself. The decoded data is a separate buffer that each
  // path below must release with SDL_FreeWAV.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave->data(), int(wave->size())), 1, &wavFormat, &data, &bytes))
    return fail(std::string("file ") + file + ": " + SDL_GetError());
  // A rate far from ours makes the converter's buffer huge (a 40 KB file at 1 Hz asked 7.4 GB).
  const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * std::max<int>(1, wavFormat.channels);
  // Bytes over frame size over rate: 16-bit stereo has 4-byte frames, so 192000 bytes at 48000 Hz
  // last 1 s. The floors of 1 keep a zero in the header from dividing by zero.
  const double seconds = double(bytes) / std::max(1, frameBytes) / std::max(1, wavFormat.freq);
  std::string refused;
  if (wavFormat.freq < kLowestRate || wavFormat.freq > kHighestRate)
    refused = "a rate of " + std::to_string(wavFormat.freq) + " Hz, outside " + std::to_string(kLowestRate) + "-" +
              std::to_string(kHighestRate) + " Hz";
  else if (seconds > kLongestClip)
    refused = "longer than " + std::to_string(int(kLongestClip)) + " s";
  if (!refused.empty()) {
    SDL_FreeWAV(data);
    return fail("file " + file + ": " + refused);
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, kRate) < 0) {
    SDL_FreeWAV(data);
    return fail(std::string("file ") + file + ": " + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate stage, which is
  // the source length times len_mult.
  std::vector<Uint8> buf(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::copy(data, data + bytes, buf.begin());
  SDL_FreeWAV(data);
  cvt.buf = buf.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(std::string("file ") + file + ": " + SDL_GetError());
  // When no conversion is needed the data is already mono float at kRate, and its length is
  // unchanged.
  int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  clip->rate = kRate;
  clip->samples.resize(static_cast<size_t>(outBytes) / sizeof(float));
  std::memcpy(clip->samples.data(), buf.data(), clip->samples.size() * sizeof(float));
  // A float WAV can carry NaN or infinity, which would spread through any sum it is mixed into.
  for (float& s : clip->samples)
    if (!std::isfinite(s)) s = 0;
  slot = std::move(clip);
  return slot.get();
}

}  // namespace lapline

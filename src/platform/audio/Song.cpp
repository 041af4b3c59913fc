#include "platform/audio/Song.h"

#include <algorithm>
#include <cmath>

namespace lapline {
namespace {

constexpr int kTable = 4096;
struct SineTable {
  float v[kTable + 1];
  SineTable() {
    for (int i = 0; i <= kTable; ++i) v[i] = static_cast<float>(std::sin(6.283185307179586 * i / kTable));
  }
};
const SineTable& table() {
  static const SineTable t;
  return t;
}
// sin(2π × cycles), by the table.
float sine(double cycles) {
  double x = (cycles - std::floor(cycles)) * kTable;
  int i = static_cast<int>(x);
  float f = static_cast<float>(x - i);
  const float* v = table().v;
  return v[i] + (v[i + 1] - v[i]) * f;
}

float hz(int midi) { return 440.0f * std::exp2((static_cast<float>(midi) - 69.0f) / 12.0f); }

// White noise that is the same for the same frame of a bar.
float noise(int64_t frame) {
  uint32_t s = static_cast<uint32_t>(frame) * 2654435761u + 0x9E3779B9u;
  s ^= s >> 15, s *= 0x85EBCA6Bu, s ^= s >> 13, s *= 0xC2B2AE35u, s ^= s >> 16;
  return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

// A note's envelope: a short attack, a decay toward `sustain` at `decay` a second, and a fade
// over its last 30 ms, so every note ends at silence inside its own length.
float envelope(double t, double length, double attack, float decay, float sustain) {
  if (t < 0 || t >= length) return 0;
  float a = t < attack ? static_cast<float>(t / attack) : 1.0f;
  float d = sustain + (1 - sustain) * std::exp(-decay * static_cast<float>(t));
  float r = static_cast<float>(std::min(1.0, (length - t) / 0.03));
  return a * d * r;
}

// The note of `notes` sounding `within` frames into the bar, if any, and how far into it.
const Song::Note* sounding(const std::vector<Song::Note>& notes, int64_t within, int64_t stepFrames, double& t, double& length) {
  for (const Song::Note& n : notes) {
    int64_t from = n.step * stepFrames, to = std::min<int64_t>(Song::kSteps, n.step + n.length) * stepFrames;
    if (within >= from && within < to) {
      t = static_cast<double>(within - from) / Song::kRate;
      length = static_cast<double>(to - from) / Song::kRate;
      return &n;
    }
  }
  return nullptr;
}

}  // namespace

Song::Song(std::string name, double beatsPerMinute, std::vector<Bar> bars, std::vector<Section> sections, float level)
    : name_(std::move(name)), bars_(std::move(bars)), sections_(std::move(sections)), level_(level) {
  stepFrames_ = std::max<int64_t>(1, std::llround(60.0 / std::max(1.0, beatsPerMinute) / 4 * kRate));
  barFrames_ = stepFrames_ * kSteps;
  table();
}

float Song::at(int64_t frame) const {
  if (bars_.empty()) return 0;
  const int64_t total = frames();
  frame = ((frame % total) + total) % total;
  const Bar& bar = bars_[static_cast<size_t>(frame / barFrames_)];
  const int64_t within = frame % barFrames_;
  const int step = static_cast<int>(within / stepFrames_);
  double v = 0;

  // The pad: the chord's notes with a soft octave and a slightly detuned twin, swelling in
  // over the chord's first half second and out over its last quarter second.
  if (bar.pad > 0 && !bar.chord.empty()) {
    const double t = static_cast<double>(bar.chordFrom * barFrames_ + within) / kRate;
    const double length = static_cast<double>(bar.chordBars * barFrames_) / kRate;
    const float env = static_cast<float>(std::min({1.0, t / 0.5, (length - t) / 0.25}));
    float pad = 0;
    for (int n : bar.chord) {
      const double f = hz(n);
      pad += sine(f * t) + 0.5f * sine(f * 1.0035 * t) + 0.22f * sine(2 * f * t);
    }
    v += 0.11 * bar.pad * std::max(0.0f, env) * pad;
  }
  double t = 0, length = 0;
  // Bass: a plucked low note, four harmonics of a saw.
  if (const Note* n = sounding(bar.bass, within, stepFrames_, t, length)) {
    const double f = hz(n->pitch);
    const float e = envelope(t, length, 0.004, 6.0f, 0.35f);
    v += 0.30 * n->velocity * e * (sine(f * t) + 0.5f * sine(2 * f * t) + 0.3f * sine(3 * f * t) + 0.18f * sine(4 * f * t));
  }
  // Arpeggio: bell-like plucks.
  if (const Note* n = sounding(bar.arp, within, stepFrames_, t, length)) {
    const double f = hz(n->pitch);
    const float e = envelope(t, length, 0.003, 9.0f, 0.0f);
    v += 0.20 * n->velocity * e * (sine(f * t) + 0.3f * sine(2 * f * t) + 0.12f * sine(4 * f * t));
  }
  // Lead: a singing tone with vibrato that comes in after the attack.
  if (const Note* n = sounding(bar.lead, within, stepFrames_, t, length)) {
    const double f = hz(n->pitch);
    const double vib = 0.005 * f / 5.5 * std::min(1.0, t / 0.3) * sine(5.5 * t);
    const double ph = f * t + vib;
    const float e = envelope(t, length, 0.02, 2.5f, 0.6f);
    v += 0.26 * n->velocity * e * (sine(ph) + 0.25f * sine(2 * ph) + 0.1f * sine(3 * ph));
  }
  // Drums: a falling kick, a snare of noise and a tone, a ticking hat. Each rings on from its
  // latest hit in the bar, and all fade over the bar's last 12 ms.
  if (bar.drums > 0) {
    const float tail = static_cast<float>(std::min(1.0, static_cast<double>(barFrames_ - within) / (0.012 * kRate)));
    auto since = [&](uint16_t mask) {
      const uint32_t upTo = mask & ((2u << step) - 1u);
      if (!upTo) return -1.0;
      int last = 31 - __builtin_clz(upTo);
      return static_cast<double>(within - last * stepFrames_) / kRate;
    };
    double d = 0;
    if (double ts = since(bar.kick); ts >= 0) {
      const double ph = 48 * ts + 90.0 / 35 * (1 - std::exp(-35 * ts));
      d += 0.9 * std::exp(-ts * 9) * sine(ph);
    }
    if (double ts = since(bar.snare); ts >= 0) d += std::exp(-ts * 22) * (0.45 * noise(within) + 0.35 * sine(190 * ts));
    if (double ts = since(bar.hat); ts >= 0) d += 0.22 * std::exp(-ts * 60) * (noise(within) - noise(within - 1));
    v += bar.drums * tail * d;
  }
  return static_cast<float>(level_ * v);
}

}  // namespace lapline

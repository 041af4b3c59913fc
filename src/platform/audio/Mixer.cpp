#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace lapline {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kFresh = 4;

// One cycle of the engine's harmonics, split in the part every engine has and the part load
// adds, and a plain sine: looked up, so eight engines cost a few table reads a sample.
constexpr int kTable = 2048;
struct Tables {
  float base[kTable + 1], bright[kTable + 1], sine[kTable + 1];
  Tables() {
    for (int i = 0; i <= kTable; ++i) {
      double ph = kTau * i / kTable;
      base[i] = static_cast<float>(std::sin(ph) + 0.55 * std::sin(2 * ph) + 0.25 * std::sin(3 * ph));
      bright[i] = static_cast<float>(0.35 * std::sin(3 * ph) + 0.22 * std::sin(5 * ph));
      sine[i] = static_cast<float>(std::sin(ph));
    }
  }
};
const Tables& tables() {
  static const Tables t;
  return t;
}
// Interpolates for a phase from 0 up to, but not including, 1. Just under 1 it blends entries 2047
// and 2048, which is why the tables hold one entry more than kTable.
float lookup(const float* table, double phase) {
  double x = phase * kTable;
  int i = static_cast<int>(x);
  float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

float noise(uint32_t& s) {
  s ^= s << 13, s ^= s >> 17, s ^= s << 5;
  return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

}  // namespace

void Mixer::publish() {
  // Copied before the exchange, since the set may be the callback's right after it. On the first
  // call back_ is 0 and middle_ 1: middle_ becomes 4 (index 0, fresh) and back_ becomes 1. The
  // mask drops the mark of a set the callback never took.
  std::array<VoiceState, kVoices> copy = sets_[static_cast<size_t>(back_)];
  back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & 3;
  sets_[static_cast<size_t>(back_)] = copy;
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  // Without the mark the front set is played again; swapping then would bring back an older one.
  if (middle_.load(std::memory_order_acquire) & kFresh) front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
  const auto& set = sets_[static_cast<size_t>(front_)];
  for (int i = 0; i < kVoices; ++i) mixVoice(set[static_cast<size_t>(i)], playing_[static_cast<size_t>(i)], out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::mixVoice(const VoiceState& v, Playing& p, float* out, int frames) {
  // Any change of what the slot plays starts it afresh: another kind, another start, another
  // owner of the slot, or another clip (two sources' first plays share a start count of 1).
  if (v.kind != p.kind || v.start != p.start || v.take != p.take || v.clip != p.clip) {
    p = Playing{};
    p.kind = v.kind;
    p.start = v.start;
    p.take = v.take;
    p.clip = v.clip;
  }
  if (v.kind == VoiceState::Kind::Off || p.finished) return;
  // Gains glide to their targets across the buffer.
  float gl = p.gainLeft, gr = p.gainRight;
  float dl = (v.gainLeft - gl) / static_cast<float>(frames), dr = (v.gainRight - gr) / static_cast<float>(frames);
  const double dt = 1.0 / rate_;
  const Tables& t = tables();
  for (int i = 0; i < frames; ++i) {
    gl += dl, gr += dr;
    float s = 0;
    if (v.kind == VoiceState::Kind::Clip) {
      const AudioClip* c = v.clip;
      const size_t n = c ? c->frames() : 0;
      if (n == 0) {
        p.finished = true;
        break;
      }
      if (p.position >= static_cast<double>(n)) {
        if (!v.loop) {
          p.finished = true;
          break;
        }
        p.position = std::fmod(p.position, static_cast<double>(n));
      }
      size_t a = static_cast<size_t>(p.position);
      size_t b = a + 1 < n ? a + 1 : (v.loop ? 0 : a);
      float f = static_cast<float>(p.position - static_cast<double>(a));
      s = f == 0 ? c->sample(a) : c->sample(a) * (1 - f) + c->sample(b) * f;
      p.position += std::max(0.0f, v.pitch) * static_cast<double>(c->rate) * dt;
    } else if (v.kind == VoiceState::Kind::Engine) {
      // Harmonics of the firing frequency; more load, more of the upper ones, and a little
      // roughness that follows the firing.
      float load = std::clamp(v.load, 0.0f, 1.0f);
      float h = lookup(t.base, p.position) + load * lookup(t.bright, p.position);
      p.rough += 0.02f * (noise(p.noise) - p.rough);
      s = h * 0.32f * (1 + 0.6f * p.rough);
      p.position += std::max(1.0f, v.pitch) * dt;
      if (p.position >= 1) p.position -= std::floor(p.position);
    } else {
      // Squeal: a wavering tone near 1 kHz with hiss.
      p.wobble += 6.5 * dt;
      if (p.wobble >= 1) p.wobble -= std::floor(p.wobble);
      double hz = 950 + 70 * lookup(t.sine, p.wobble);
      p.position += hz * dt;
      if (p.position >= 1) p.position -= std::floor(p.position);
      s = 0.35f * lookup(t.sine, p.position) + 0.08f * noise(p.noise);
    }
    out[2 * i] += s * gl;
    out[2 * i + 1] += s * gr;
  }
  p.gainLeft = v.gainLeft;
  p.gainRight = v.gainRight;
}

}  // namespace lapline

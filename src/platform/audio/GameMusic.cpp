/*
 * Writes two pieces of music as compact tables and expands them into the bars that `Song` plays. A
 * motif names chord tones rather than pitches, so one motif can serve bars with different chords.
 * `build` walks the sections in order, cycles chords, motifs and drums each by its own list's
 * length, and turns them into MIDI pitches through `chordOf`, `notes` and `toneOf`. A second pass
 * then marks runs of equal chords, which needs the full bar list. No samples are worked out here:
 * `Song::at` does that from the finished bars.
 */
#include "platform/audio/GameMusic.h"

#include <map>
#include <string>
#include <vector>

namespace lapline {
namespace {

// A motif: notes on the steps of one bar, their pitch given as a tone of the bar's chord
// (0 the root, 1 and 2 the third and fifth, 3 the root an octave up, and so on) plus semitones.
struct Tone {
  // Step and length count sixteenths of the bar. Notes of one motif must not overlap: `Song`
  // sounds the first one it finds at a given moment, so a later one would stay hidden.
  int step, length, tone;
  float velocity = 1;
  int semitones = 0;
};
using Motif = std::vector<Tone>;

// Accepts one of the seven natural letters, then an optional 'm' for minor: "E" gives {52, 56,
// 59}, "Em" {52, 55, 59}. Another first letter makes `at` throw, and there is no spelling for
// sharps or flats.
std::vector<int> chordOf(const std::string& name) {
  // Roots kept between D3 and B3, so the pad sits in one register whatever the chord.
  static const std::map<char, int> roots{{'C', 48}, {'D', 50}, {'E', 52}, {'F', 53}, {'G', 55}, {'A', 57}, {'B', 59}};
  int root = roots.at(name[0]);
  bool minor = name.size() > 1 && name[1] == 'm';
  return {root, root + (minor ? 3 : 4), root + 7};
}

int toneOf(const std::vector<int>& chord, int tone) {
  int n = static_cast<int>(chord.size());
  // Integer division drops toward zero, so negative tones need their own rounding down to keep the
  // index in range. With three notes, tone 4 is octave 1, index 1; tone -1 is octave -1, index 2.
  int octave = tone >= 0 ? tone / n : -((-tone + n - 1) / n);
  return chord[static_cast<size_t>(tone - octave * n)] + 12 * octave;
}

std::vector<Song::Note> notes(const Motif& m, const std::vector<int>& chord, int transpose, float velocity) {
  std::vector<Song::Note> out;
  for (const Tone& t : m) out.push_back({t.step, t.length, toneOf(chord, t.tone) + t.semitones + transpose, t.velocity * velocity});
  return out;
}

// Each mask has one bit per step, the lowest being step 0: 0x1111 hits steps 0, 4, 8 and 12, the
// four beats.
struct Drums {
  uint16_t kick = 0, snare = 0, hat = 0;
  float level = 0;
};

// One section: its chords (one a bar, cycled), the motifs of each part (cycled bar by bar;
// none: the part rests) and its drums, also cycled.
struct Part {
  // The scores fill these fields by position, so a new field belongs at the end.
  std::string name;
  int bars;
  // Must not be empty: `build` takes the bar number modulo its size.
  std::vector<std::string> chords;
  float pad = 0;
  std::vector<Motif> bass, arp, lead;
  std::vector<Drums> drums;
  float fade = 0;  // the arpeggio and lead fall by this share over the section (an ending)
};

Song build(const std::string& name, double bpm, const std::vector<Part>& parts, float level) {
  std::vector<Song::Bar> bars;
  std::vector<Song::Section> sections;
  for (const Part& p : parts) {
    // Taken before the section's bars are added, so the size is the index of its first bar.
    sections.push_back({p.name, static_cast<int>(bars.size()), p.bars});
    for (int i = 0; i < p.bars; ++i) {
      const size_t k = static_cast<size_t>(i);
      Song::Bar b;
      b.chord = chordOf(p.chords[k % p.chords.size()]);
      b.pad = p.pad;
      // Falls evenly from 1 to 1 - fade: a fade of 0.6 over four bars gives 1, 0.8, 0.6 and 0.4.
      // The lower bound of 1 avoids dividing by zero in a one-bar section.
      const float v = 1 - p.fade * static_cast<float>(i) / static_cast<float>(std::max(1, p.bars - 1));
      // The bass plays two octaves under the pad's register and is left out of the fade.
      if (!p.bass.empty()) b.bass = notes(p.bass[k % p.bass.size()], b.chord, -24, 1);
      if (!p.arp.empty()) b.arp = notes(p.arp[k % p.arp.size()], b.chord, 0, v);
      if (!p.lead.empty()) b.lead = notes(p.lead[k % p.lead.size()], b.chord, 0, v);
      if (!p.drums.empty()) {
        const Drums& d = p.drums[k % p.drums.size()];
        b.kick = d.kick, b.snare = d.snare, b.hat = d.hat, b.drums = d.level;
      } else {
        b.drums = 0;
      }
      bars.push_back(std::move(b));
    }
  }
  // The pad holds a chord across the bars that share it, so it swells once per chord.
  for (size_t i = 0; i < bars.size();) {
    // Runs may cross a section boundary if chord and pad level both match, but not the end of the
    // song.
    size_t j = i;
    while (j + 1 < bars.size() && bars[j + 1].chord == bars[i].chord && bars[j + 1].pad == bars[i].pad) ++j;
    // `Song` times the pad's swell from these two. The menu theme's closing G, G becomes (0, 2)
    // and (1, 2), one swell over two bars.
    for (size_t k = i; k <= j; ++k) bars[k].chordFrom = static_cast<int>(k - i), bars[k].chordBars = static_cast<int>(j - i + 1);
    i = j + 1;
  }
  return Song(name, bpm, std::move(bars), std::move(sections), level);
}

// Eight entries fill a bar, each two steps long.
Motif eighths(std::initializer_list<int> tones, float velocity = 1) {
  Motif m;
  int step = 0;
  for (int t : tones) {
    if (t > -100) m.push_back({step, 2, t, velocity});
    // Advances for a rest too, so the notes after it keep their place.
    step += 2;
  }
  return m;
}

// Must stay at or below the limit tested in `eighths`, and far from any real tone.
constexpr int kRest = -100;

}  // namespace

Song GameMusic::menu() {
  const Motif arp1 = eighths({0, 1, 2, 3, 2, 1, 2, 1}, 0.8f);
  const Motif arp2 = eighths({0, 2, 1, 3, 2, 4, 3, 1}, 0.8f);
  const Motif arp3 = eighths({3, 2, 1, 0, kRest, 2, kRest, 1}, 0.7f);
  const Motif bass1 = {{0, 8, 0, 0.8f}, {8, 8, 2, 0.6f}};
  const Motif bass2 = {{0, 6, 0, 0.8f}, {6, 2, 3, 0.5f}, {8, 8, 2, 0.6f}};
  // Four motifs over eight chords: the third starts on 67 over Em, then on 64 over C.
  const std::vector<Motif> song = {{{0, 6, 4}, {6, 2, 3}, {8, 8, 2}},
                                   {{0, 4, 3}, {4, 4, 4}, {8, 4, 5}, {12, 4, 4}},
                                   {{0, 12, 4}, {12, 4, 3}},
                                   {{2, 2, 2}, {4, 2, 3}, {6, 2, 4}, {8, 8, 5}}};
  const std::vector<Motif> bridge = {{{0, 8, 5}, {8, 4, 4}, {12, 4, 2}}, {{0, 16, 3, 0.8f}}};
  const std::vector<Motif> again = {{{0, 4, 5}, {4, 4, 4}, {8, 8, 3}},
                                    {{0, 2, 3}, {2, 2, 4}, {4, 4, 5}, {8, 8, 6}},
                                    {{0, 8, 4}, {8, 8, 2}},
                                    {{0, 4, 3}, {4, 4, 2, 0.9f, 2}, {8, 8, 3}}};
  const Drums tick{0, 0, 0x1010, 0.5f};
  const std::vector<Part> parts = {
      {"intro", 4, {"Am", "F", "C", "G"}, 1.0f, {}, {}, {}, {}},
      {"theme", 8, {"Am", "F", "C", "G", "Am", "F", "G", "G"}, 0.8f, {bass1}, {arp1}, {}, {}},
      {"song", 8, {"F", "G", "Em", "Am", "F", "G", "C", "E"}, 0.7f, {bass2}, {arp2}, song, {tick}},
      {"bridge", 4, {"Dm", "Am", "Dm", "E"}, 1.0f, {bass1}, {}, bridge, {}},
      {"theme again", 8, {"Am", "F", "C", "G", "Am", "F", "E", "Am"}, 0.7f, {bass2}, {arp1}, again, {tick}},
      {"outro", 4, {"F", "G", "Am", "Am"}, 0.9f, {bass1}, {arp3}, {}, {}, 0.6f},
  };
  return build("menuMusic", 84, parts, 2.8f);
}

// The break drops bass, kick and snare, and the build's fourth bar swaps in the snare roll that
// leads to the chorus.
Song GameMusic::race() {
  const Motif pump = eighths({0, 0, 0, 3, 0, 0, 0, 3});
  const Motif riff = {{0, 3, 0}, {3, 3, 0}, {6, 2, 3}, {8, 3, 0}, {11, 3, 2}, {14, 2, 1}};
  const Motif sixteenths = [] {
    Motif m;
    for (int s = 0; s < 16; ++s) m.push_back({s, 1, s % 4, s % 4 == 0 ? 0.8f : 0.5f});
    return m;
  }();
  const Motif arp2 = eighths({0, 2, 1, 3, 2, 4, 3, 5}, 0.7f);
  const std::vector<Motif> lead1 = {{{0, 3, 4}, {3, 3, 3}, {6, 2, 2}, {8, 6, 3}, {14, 2, 4}},
                                    {{0, 2, 5}, {2, 2, 4}, {4, 4, 3}, {8, 8, 2}}};
  const std::vector<Motif> chorus = {{{0, 4, 5}, {4, 4, 6}, {8, 4, 5}, {12, 4, 3}},
                                     {{0, 2, 3}, {2, 2, 4}, {4, 2, 5}, {6, 2, 6}, {8, 8, 5}},
                                     {{0, 6, 6}, {6, 2, 5}, {8, 8, 4}},
                                     {{0, 8, 3}, {8, 8, 2, 0.8f}}};
  // The empty motifs are bars of rest, so the lead plays every other bar.
  const std::vector<Motif> lead4 = {{{0, 8, 4}, {8, 8, 3}}, {}, {{0, 4, 5}, {4, 4, 4}, {8, 8, 2}}, {}};
  const Drums four{0x1111, 0, 0x4444, 1};
  const Drums full{0x1111, 0x1010, 0x4444, 1};
  const Drums busy{0x1111, 0x1010, 0x5555, 1};
  const Drums hats{0, 0, 0xFFFF, 0.7f};
  const Drums roll{0x1111, 0xFFF0, 0x5555, 1};
  const std::vector<Part> parts = {
      {"intro", 4, {"Em", "Em", "C", "D"}, 0, {pump}, {}, {}, {four}},
      {"groove", 8, {"Em", "C", "G", "D"}, 0.35f, {pump}, {sixteenths}, {}, {full}},
      {"lead", 8, {"Em", "C", "G", "D", "Em", "C", "D", "B"}, 0.4f, {riff}, {}, lead1, {full}},
      {"break", 4, {"Am", "C", "Em", "D"}, 0.9f, {}, {arp2}, {}, {hats}},
      {"build", 4, {"C", "D", "Em", "Em"}, 0.5f, {riff}, {sixteenths}, {}, {busy, busy, busy, roll}},
      {"chorus", 8, {"C", "D", "G", "Em", "C", "D", "B", "B"}, 0.5f, {pump}, {}, chorus, {full}},
      {"groove again", 8, {"Em", "G", "D", "C"}, 0.35f, {riff}, {arp2}, lead4, {busy}},
  };
  return build("raceMusic", 128, parts, 0.95f);
}

}  // namespace lapline

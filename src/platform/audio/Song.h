#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lapline {

// A piece of synthesised music, heard as it plays: each sample is worked out from the score
// when the mixer asks for it, so minutes of music cost no memory and no time at start-up. The
// score is bars of sixteen steps (sixteenth notes): a chord held by a pad, notes of a bass, an
// arpeggio and a lead, and drum hits. A sample depends only on its bar's content and its place
// in the bar (a note's oscillators start at its onset, the noise is the same in every bar), so
// two bars written alike sound alike, to the sample.
class Song {
 public:
  static constexpr int kSteps = 16;  // steps a bar

  struct Note {
    int step = 0;       // onset, 0 … kSteps − 1
    int length = 1;     // steps; a note ends within its bar
    int pitch = 60;     // MIDI note number
    float velocity = 1; // 0 … 1
  };
  struct Bar {
    std::vector<int> chord;  // MIDI notes the pad holds (empty: no pad)
    float pad = 0;           // the pad's level, 0 … 1
    int chordFrom = 0, chordBars = 1;  // the pad's chord began this many bars back and lasts this many in all
    std::vector<Note> bass, arp, lead;
    uint16_t kick = 0, snare = 0, hat = 0;  // bit s: a hit on step s
    float drums = 1;         // the drums' level
  };
  struct Section {
    std::string name;
    int firstBar = 0, bars = 0;
  };

  // `level` scales the whole mix. Bars are given in order; the piece loops to its first bar.
  Song(std::string name, double beatsPerMinute, std::vector<Bar> bars, std::vector<Section> sections, float level);

  const std::string& name() const { return name_; }
  int64_t frames() const { return barFrames_ * static_cast<int64_t>(bars_.size()); }
  double seconds() const { return static_cast<double>(frames()) / kRate; }
  int64_t barFrames() const { return barFrames_; }
  const std::vector<Bar>& bars() const { return bars_; }
  const std::vector<Section>& sections() const { return sections_; }
  // The sample at `frame` (wrapped to the piece's length), mono.
  float at(int64_t frame) const;

  static constexpr int kRate = 48000;

 private:
  std::string name_;
  std::vector<Bar> bars_;
  std::vector<Section> sections_;
  int64_t stepFrames_ = 1, barFrames_ = 16;
  float level_ = 1;
};

}  // namespace lapline

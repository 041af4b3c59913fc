// The game's music: long pieces in sections that do not repeat within the first minute, loop
// without a click, and are mixed where a player hears them: the menu's at a comfortable level,
// the race's under the engines.
#include "platform/audio/GameMusic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudio.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

constexpr float kMusicVolume = 0.15f;  // the game's music volume ("Music" 1)

// Each bar of the first `seconds`, as rendered, by a hash of the bits of every third sample (two
// bars written differently differ all through).
std::vector<uint64_t> barPrints(const Song& s, double seconds) {
  std::vector<uint64_t> out;
  for (int64_t from = 0; from + s.barFrames() <= static_cast<int64_t>(seconds * Song::kRate); from += s.barFrames()) {
    uint64_t h = 1469598103934665603ull;
    for (int64_t i = from; i < from + s.barFrames(); i += 3) {
      float v = s.at(i);
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    out.push_back(h);
  }
  return out;
}

double db(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

// RMS of the left channel over `seconds` of the mixer's output, and the samples heard.
double heard(SdlAudio& a, double seconds, std::vector<float>* left = nullptr) {
  const int chunk = 4800;
  std::vector<float> buf(2 * chunk);
  double sum = 0;
  int64_t n = 0;
  for (int k = 0; k < static_cast<int>(seconds * Song::kRate / chunk); ++k) {
    a.mixer().mix(buf.data(), chunk);
    for (int i = 0; i < chunk; ++i) {
      if (left) left->push_back(buf[2 * i]);
      if (k > 0) sum += static_cast<double>(buf[2 * i]) * buf[2 * i], ++n;  // the gains glide in over the first buffer
    }
  }
  return std::sqrt(sum / std::max<int64_t>(1, n));
}

// RMS of a song over its first `seconds` at `volume`, from every fifth sample.
double songRms(const Song& s, double seconds, float volume) {
  double sum = 0;
  int64_t n = 0;
  for (int64_t i = 0; i < static_cast<int64_t>(seconds * Song::kRate); i += 5, ++n) {
    const double v = static_cast<double>(s.at(i)) * volume;
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

}  // namespace

TEST(GameMusic, EachPieceRunsOverAMinuteInSectionsAndDoesNotRepeatWithinIt) {
  for (const Song& s : {GameMusic::menu(), GameMusic::race()}) {
    SCOPED_TRACE(s.name());
    EXPECT_GE(s.seconds(), 60.0);
    // Sections follow each other over every bar, at least four of them, no two alike in name.
    ASSERT_GE(s.sections().size(), 4u);
    std::set<std::string> names;
    int next = 0;
    for (const Song::Section& sec : s.sections()) {
      EXPECT_EQ(sec.firstBar, next) << sec.name;
      EXPECT_GT(sec.bars, 0) << sec.name;
      next = sec.firstBar + sec.bars;
      names.insert(sec.name);
    }
    EXPECT_EQ(next, static_cast<int>(s.bars().size()));
    EXPECT_EQ(names.size(), s.sections().size());
    // What is heard in the first minute does not come round again within it: for every shift by
    // whole bars short of a minute, some bar differs from the one that many bars later.
    const std::vector<uint64_t> bars = barPrints(s, 60.0);
    ASSERT_GT(bars.size(), 8u);
    for (size_t shift = 1; shift < bars.size(); ++shift) {
      bool differs = false;
      for (size_t i = 0; i + shift < bars.size() && !differs; ++i) differs = bars[i] != bars[i + shift];
      EXPECT_TRUE(differs) << "the first minute repeats every " << shift << " bars";
    }
    // It comes round whole, and the join is silent: no click when it loops.
    EXPECT_EQ(s.at(5), s.at(s.frames() + 5));
    EXPECT_LT(std::fabs(s.at(s.frames() - 1)), 0.01f);
    EXPECT_LT(std::fabs(s.at(0)), 0.01f);
  }
}

// As the game plays them (the music source at the music volume, the master at full): the menu
// music sits at a comfortable level over its first minute; the race music about 9 dB under an
// engine at full throttle beside the listener, as the player's own is. The mixer plays a song
// sample for sample at its source's volume.
TEST(GameMusic, LevelsAsHeard) {
  test::TestWorld w;
  Scene& scene = w.loadText(R"({"objects": [
    {"name": "Menu", "components": [{"type": "AudioSource", "clip": "menuMusic", "loop": true, "playOnAwake": false}]}]})");
  auto audio = SdlAudio::detached("");
  auto* source = scene.find("/Menu")->getComponent<AudioSource>();
  source->setVolume(kMusicVolume);
  source->play();
  audio->play(*source);
  audio->update(1);
  std::vector<float> left;
  heard(*audio, 1.0, &left);
  const Song menuSong = GameMusic::menu(), raceSong = GameMusic::race();
  for (size_t i = 4800; i < left.size(); i += 97)
    ASSERT_NEAR(left[i], kMusicVolume * menuSong.at(static_cast<int64_t>(i)), 1e-5) << "frame " << i;
  const double menu = db(songRms(menuSong, 60, kMusicVolume)), race = db(songRms(raceSong, 60, kMusicVolume));
  auto engines = SdlAudio::detached("");
  engines->setListener({0, 0, 0}, {1, 0, 0});
  engines->carSound(&scene, CarSound{{0, 0, 0}, 6000, 1, 0, 0});
  engines->update(1);
  const double engine = db(heard(*engines, 2));
  EXPECT_GT(menu, -27.0);
  EXPECT_LT(menu, -20.0);
  EXPECT_GT(engine - race, 7.0) << "engine " << engine << " dB, race music " << race << " dB";
  EXPECT_LT(engine - race, 11.0) << "engine " << engine << " dB, race music " << race << " dB";
}

}  // namespace lapline

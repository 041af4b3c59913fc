// The mixer and the SDL backend: volumes, attenuation, the engine note, the Sound switch, the
// device on SDL's dummy driver and bad clips.
#include "platform/audio/SdlAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/store/Store.h"
#include "support/HostileFiles.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

struct Heard {
  double left = 0, right = 0;  // RMS of each channel
};

// Mixes two buffers and measures the second, which overwrites the first. Call update beforehand so
// the mixer has the current volumes. Each call moves playback on by twice the frame count, 9600
// frames by default, so tests that compare levels restart the source first.
Heard listen(SdlAudio& a, int frames = 4800) {
  // Samples are interleaved, left then right, so a buffer needs two floats for each frame.
  std::vector<float> buf(static_cast<size_t>(2 * frames));
  // Two buffers: the gains glide over the first.
  a.mixer().mix(buf.data(), frames);
  a.mixer().mix(buf.data(), frames);
  Heard h;
  for (int i = 0; i < frames; ++i) {
    h.left += buf[static_cast<size_t>(2 * i)] * buf[static_cast<size_t>(2 * i)];
    h.right += buf[static_cast<size_t>(2 * i + 1)] * buf[static_cast<size_t>(2 * i + 1)];
  }
  h.left = std::sqrt(h.left / frames), h.right = std::sqrt(h.right / frames);
  return h;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  test::TestWorld w;
  // Works without a device: the tests pull samples from the mixer themselves, so nothing depends
  // on real playback timing. Declared after the world, it is destroyed before it.
  std::unique_ptr<SdlAudio> audio = SdlAudio::detached("");
  // The argument is pasted in right after the position key, so it must start with the position
  // array and may go on with further keys. The helper closes the object and the list. The scene
  // owns the returned source.
  AudioSource* source(const std::string& json) {
    Scene& s = w.loadText(R"({"objects": [{"name": "S", "position": )" + json + "}]}");
    return s.find("/S")->getComponent<AudioSource>();
  }
};

TEST_F(SdlAudioTest, SourceAndMasterVolumesScaleWhatIsHeard) {
  AudioSource* s = source(R"([0, 0, 0], "components": [{"type": "AudioSource", "clip": "menuMusic", "loop": true, "playOnAwake": false}])");
  s->play();
  // Hands the source to this backend directly. Afterwards s->play() followed by update is enough
  // to restart it, as the loop below does.
  audio->play(*s);
  audio->update(1.0f);
  double full = listen(*audio).left;
  // The later checks divide by this level, so it must be clearly above silence.
  ASSERT_GT(full, 0.01);
  struct Row {
    float volume, master, part;
  };
  // The last column is volume times master, for example 0.5 × 0.5 = 0.25, compared with the level
  // at full volume.
  const Row rows[] = {{0.5f, 1, 0.5f}, {1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}, {1, 0, 0}};
  for (const Row& r : rows) {
    s->setVolume(r.volume);
    s->play();  // from the start again, so each measure hears the same stretch
    AudioListener::setVolume(r.master);
    audio->update(AudioListener::volume);
    EXPECT_NEAR(listen(*audio).left / full, r.part, 0.03) << r.volume << " " << r.master;
  }
  AudioListener::setVolume(1);
  audio->stop(*s);
  audio->update(1);
  EXPECT_LT(listen(*audio).left, 1e-6);
}

TEST_F(SdlAudioTest, ASpatialSourceFadesWithDistanceAndPans) {
  AudioSource* s = source(R"([0, 0, 5], "components": [{"type": "AudioSource", "clip": "menuMusic", "loop": true, "spatial": true, "minDistance": 5, "playOnAwake": false}])");
  s->play();
  audio->play(*s);
  // The second vector is the listener's right, so +X is to the right and +Z straight ahead.
  audio->setListener({0, 0, 0}, {1, 0, 0});
  audio->update(1);
  // Restarts the clip so each level is measured over the same stretch as atMin, then lets update
  // pick up the new position.
  auto again = [&] {
    s->play();
    audio->update(1);
  };
  Heard atMin = listen(*audio);
  EXPECT_NEAR(atMin.left, atMin.right, atMin.left * 0.02);  // straight ahead: centred
  s->gameObject().transform().setPosition({0, 0, 20});
  again();
  EXPECT_NEAR(listen(*audio).left / atMin.left, 0.25, 0.02);  // 5 / 20
  // Still 5 away, the same as minDistance, so distance takes nothing off and only the panning
  // differs from atMin.
  s->gameObject().transform().setPosition({5, 0, 0});  // to the right
  again();
  Heard right = listen(*audio);
  EXPECT_LT(right.left, right.right * 0.05);
  s->gameObject().transform().setPosition({0, 0, 500});  // past maxDistance
  again();
  EXPECT_LT(listen(*audio).left, 1e-6);
}

// Estimates pitch by counting sign changes in the left channel over one long buffer. The backend's
// own address serves as the car's key, so repeated calls describe the same car at a new speed.
int zeroCrossings(SdlAudio& a, float rpm) {
  a.carSound(&a, CarSound{{0, 0, 0}, rpm, 0.5f, 0, 0});
  a.update(1);
  const int frames = 48000;
  std::vector<float> buf(2 * frames);
  a.mixer().mix(buf.data(), frames);
  int n = 0;
  // Left samples sit at even indices: 2 * i is the current one and 2 * i - 2 the one before. The
  // loop starts at 1 so that there is a previous sample.
  for (int i = 1; i < frames; ++i) n += (buf[2 * i - 2] < 0) != (buf[2 * i] < 0);
  return n;
}

TEST_F(SdlAudioTest, TheEngineNoteRisesWithRevolutions) {
  // Declarators are evaluated left to right, so the slow engine is measured first and the same car
  // then speeds up.
  int low = zeroCrossings(*audio, 1200), high = zeroCrossings(*audio, 4800);
  EXPECT_GT(low, 0);
  // 4800 / 1200 = 4, so crossings should grow about fourfold. Anything from 3.4 to 4.6 passes.
  EXPECT_NEAR(static_cast<double>(high) / low, 4.0, 0.6);
  // A car not reported in a frame goes quiet.
  audio->update(1);
  EXPECT_LT(listen(*audio).left, 1e-6);
}

TEST_F(SdlAudioTest, SoundOffSilencesEffectsAndCarsButNotTheMusic) {
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "raceMusic", "loop": true}]},
    {"name": "Beep", "components": [{"type": "AudioSource", "clip": "menuMusic"}]}]})");
  auto* music = s.find("/Music")->getComponent<AudioSource>();
  // Beep plays a music clip as well and is still silenced, so a music clip alone does not exempt a
  // source from the switch.
  auto* beep = s.find("/Beep")->getComponent<AudioSource>();
  Store::setInt("Sound", 0);
  audio->play(*beep);
  audio->carSound(&s, CarSound{{0, 0, 0}, 3000, 1, 0, 0});
  audio->update(1);
  EXPECT_LT(listen(*audio).left, 1e-6);
  audio->play(*music);
  // The car is reported again before each update, because a report lasts for one update only.
  audio->carSound(&s, CarSound{{0, 0, 0}, 3000, 1, 0, 0});
  audio->update(1);
  EXPECT_GT(listen(*audio).left, 0.01);
  Store::setInt("Sound", 1);
  // With the music stopped, what is heard next can come only from the sources the switch had
  // silenced.
  audio->stop(*music);
  audio->carSound(&s, CarSound{{0, 0, 0}, 3000, 1, 0, 0});
  audio->update(1);
  EXPECT_GT(listen(*audio).left, 0.01);
}

// A slot reused in the frame it is freed must sound its new clip from the beginning: the
// countdown's last beep hands its slot to GO, both at their first play.
TEST(MixerTest, AVoiceRestartsWhenItsClipOrOwnerChanges) {
  AudioClip shortClip{"short", std::vector<float>(480, 0.5f), 48000};
  AudioClip other{"other", std::vector<float>(4800, 0.5f), 48000};
  struct Row {
    const char* what;
    const AudioClip* second;
    uint32_t take;
  };
  const Row rows[] = {{"another clip, same start and owner", &other, 1}, {"the same clip, a new owner", &shortClip, 2}};
  for (const Row& r : rows) {
    Mixer m;
    VoiceState& v = m.next()[1];
    v.kind = VoiceState::Kind::Clip, v.clip = &shortClip, v.start = 1, v.take = 1, v.gainLeft = v.gainRight = 1;
    m.publish();
    std::vector<float> buf(2 * 4800);
    m.mix(buf.data(), 4800);  // plays the short clip to its end
    m.mix(buf.data(), 4800);
    EXPECT_EQ(buf[0], 0.0f) << r.what;
    m.next()[1].clip = r.second;
    m.next()[1].take = r.take;
    m.publish();
    m.mix(buf.data(), 240);  // the gain glides in over this one
    m.mix(buf.data(), 100);
    EXPECT_NEAR(buf[2 * 50], 0.5f, 1e-4) << r.what;
  }
}

TEST_F(SdlAudioTest, ASourceTakingAFreedSlotInTheSameFrameIsHeard) {
  Scene& s = w.loadText(R"({"objects": [
    {"name": "One", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]},
    {"name": "Go", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]}]})");
  auto* one = s.find("/One")->getComponent<AudioSource>();
  auto* go = s.find("/Go")->getComponent<AudioSource>();
  one->play();
  audio->play(*one);
  audio->update(1);
  EXPECT_GT(listen(*audio, 2400).left, 0.01);
  for (int i = 0; i < 20; ++i) listen(*audio);  // long past the beep's end
  EXPECT_LT(listen(*audio).left, 1e-6);
  audio->stop(*one);
  go->play();
  audio->play(*go);
  audio->update(1);
  EXPECT_GT(listen(*audio, 2400).left, 0.01);
}

TEST_F(SdlAudioTest, TheDummyDeviceOpensAndNoDeviceIsOneLineAndSilence) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards old serves only
  // to tell whether the variable was set.
  std::string keep = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_NE(SdlAudio::open(""), nullptr);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(SdlAudio::open(""), nullptr);
  EXPECT_TRUE(w.loggedContaining("Audio: no sound device"));
  // Puts the variable back, or removes it if it was not set, so later tests see the environment
  // unchanged.
  if (old) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioTest, ADamagedOrUnknownClipIsAnErrorNamingItAndSilence) {
  std::string dir = w.dataDir();
  std::ofstream(dir + "/broken.wav") << "RIFF not really a wave file";
  auto a = SdlAudio::detached(dir);
  EXPECT_EQ(a->clips().get("broken.wav"), nullptr);
  EXPECT_EQ(a->clips().get("broken.wav"), nullptr);  // reported once
  EXPECT_EQ(a->clips().get("song.ogg"), nullptr);
  EXPECT_EQ(a->clips().get("../secret.wav"), nullptr);
  EXPECT_TRUE(w.loggedContaining("Audio: cannot play broken.wav"));
  EXPECT_TRUE(w.loggedContaining("Audio: cannot play song.ogg"));
  int reports = 0;
  for (const auto& l : Log::capture().lines()) reports += l.text.find("cannot play broken.wav") != std::string::npos;
  EXPECT_EQ(reports, 1);
  // Every built-in clip is synthesised, finite and within −1 … 1 as heard: the effects at full
  // volume, the music (songs, worked out as they play) at the music volume.
  for (const char* n : {"click", "beep", "beepGo", "thump", "menuMusic", "raceMusic"}) {
    const AudioClip* c = a->clips().get(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_GT(c->frames(), 1000u) << n;
    const float volume = c->song ? 0.15f : 1.0f;  // the game's music volume, "Music" 1
    float peak = 0;
    for (size_t i = 0; i < c->frames(); i += c->song ? 31 : 1) {  // a song: minutes, so a sample in 31
      const float v = c->sample(i);
      ASSERT_TRUE(std::isfinite(v)) << n << " at " << i;
      peak = std::max(peak, std::fabs(v) * volume);
    }
    EXPECT_GT(peak, 0.05f) << n;
    EXPECT_LE(peak, 1.0f) << n;
  }
}

// A WAV file of 8-bit mono samples at `rate`, `frames` long.
std::string wavFile(uint32_t rate, uint32_t frames) {
  std::string w = "RIFF";
  auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + frames);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  w += "data";
  u32(frames);
  for (uint32_t i = 0; i < frames; ++i) w += char(128 + (i % 64));
  return w;
}

// Clips that would make the converter's buffer huge, or that are no file at all: each one error
// naming it and the reason, at once, and silence.
TEST_F(SdlAudioTest, AClipAtAnUnusableRateOrNotAFileIsRefusedByName) {
  std::string dir = w.dataDir();
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"one-hertz.wav", [](const std::string& f) { std::ofstream(f, std::ios::binary) << wavFile(1, 40'000); }, "a rate of 1 Hz, outside 8000-192000 Hz"},
      {"fast.wav", [](const std::string& f) { std::ofstream(f, std::ios::binary) << wavFile(400'000, 4'000); }, "a rate of 400000 Hz"},
      {"long.wav", [](const std::string& f) { std::ofstream(f, std::ios::binary) << wavFile(8'000, 8'000 * 301); }, "longer than 300 s"},
  };
  const std::vector<std::pair<const char*, const char*>> kinds = {
      {"a folder", "a folder"}, {"a named pipe", "a named pipe"}, {"a link to /dev/zero", "a device"}, {"a sparse 40 GB file", "larger than"}};
  const auto hostile = test::hostileFiles();
  for (size_t i = 0; i < hostile.size(); ++i) cases.push_back({nullptr, hostile[i].make, kinds[i].second});
  auto a = SdlAudio::detached(dir);
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = c.name ? c.name : "hostile" + std::to_string(n++) + ".wav";
    c.make(dir + "/" + name);
    EXPECT_EQ(a->clips().get(name), nullptr) << name;
    EXPECT_TRUE(w.loggedContaining("Audio: cannot play " + name + ": file " + dir + "/" + name + ": " + c.reason)) << name;
  }
  std::ofstream(dir + "/fine.wav", std::ios::binary) << wavFile(8'000, 8'000);
  const AudioClip* fine = a->clips().get("fine.wav");
  ASSERT_NE(fine, nullptr);
  EXPECT_NEAR(double(fine->samples.size()), ClipLibrary::kRate, ClipLibrary::kRate * 0.01);  // one second at our rate
}

}  // namespace
}  // namespace lapline

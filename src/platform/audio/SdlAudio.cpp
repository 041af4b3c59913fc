#include "platform/audio/SdlAudio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineModule.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/Store.h"

namespace lapline {

std::unique_ptr<SdlAudio> SdlAudio::detached(const std::string& audioDir) { return std::unique_ptr<SdlAudio>(new SdlAudio(audioDir)); }

std::unique_ptr<SdlAudio> SdlAudio::open(const std::string& audioDir) {
  std::string line;
  auto a = openQuietly(audioDir, line);
  if (a)
    Log::info(line);
  else
    Log::warning(line);
  return a;
}

std::unique_ptr<SdlAudio> SdlAudio::openQuietly(const std::string& audioDir, std::string& line) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    line = std::string("Audio: no sound device (") + SDL_GetError() + "); the game goes on in silence";
    return nullptr;
  }
  auto a = detached(audioDir);
  SDL_AudioSpec want{}, have{};
  want.freq = ClipLibrary::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms: short enough for a click to feel immediate
  want.callback = &SdlAudio::callback;
  want.userdata = a.get();
  a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!a->device_) {
    line = std::string("Audio: no sound device (") + SDL_GetError() + "); the game goes on in silence";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  line = std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(have.freq) + " Hz";
  SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
  static_cast<SdlAudio*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

int SdlAudio::takeSlot() {
  for (int i = 0; i < Mixer::kVoices; ++i)
    if (!used_[static_cast<size_t>(i)]) {
      used_[static_cast<size_t>(i)] = true;
      ++mixer_.next()[static_cast<size_t>(i)].take;  // a new owner: the mixer starts it afresh
      return i;
    }
  return -1;  // every voice busy: this sound is not heard
}

void SdlAudio::freeSlot(int& slot) {
  if (slot < 0) return;
  mixer_.next()[static_cast<size_t>(slot)].kind = VoiceState::Kind::Off;
  used_[static_cast<size_t>(slot)] = false;
  slot = -1;
}

void SdlAudio::play(const AudioSource& s) {
  auto it = sources_.find(&s);
  if (it == sources_.end()) it = sources_.emplace(&s, takeSlot()).first;
}

void SdlAudio::stop(const AudioSource& s) {
  auto it = sources_.find(&s);
  if (it == sources_.end()) return;
  freeSlot(it->second);
  sources_.erase(it);
}

void SdlAudio::setListener(const Vector3& position, const Vector3& right) {
  listener_ = position;
  listenerRight_ = right;
}

void SdlAudio::carSound(const void* car, const CarSound& sound) {
  Car& c = cars_[car];
  c.sound = sound;
  c.seen = true;
}

// Volume and an equal-power pan from where the sound is, relative to the listener.
void SdlAudio::gains(const Vector3& at, bool spatial, float minD, float maxD, float volume, float& left, float& right) const {
  float pan = 0;
  if (spatial) {
    Vector3 d = at - listener_;
    float dist = d.magnitude();
    float near = std::max(0.01f, minD);
    volume *= dist >= maxD ? 0.0f : dist <= near ? 1.0f : near / dist;
    if (dist > 0.01f) pan = std::clamp(Vector3::dot(d / dist, listenerRight_), -1.0f, 1.0f);
  }
  // Centre: both sides at full volume; fully to one side: that side only.
  float angle = (pan + 1) * 0.25f * 3.14159265f;
  left = volume * std::min(1.0f, std::cos(angle) * 1.41421356f);
  right = volume * std::min(1.0f, std::sin(angle) * 1.41421356f);
}

void SdlAudio::update(float masterVolume) {
  master_ = std::clamp(masterVolume, 0.0f, 1.0f);
  auto& set = mixer_.next();
  // With the Sound switch off only the music (the looping sources) is heard: no clicks, beeps,
  // engines or knocks.
  bool soundOn = !Store::hasKey("Sound") || Store::getInt("Sound") != 0;
  for (auto& [src, slot] : sources_) {
    if (slot < 0) continue;
    VoiceState& v = set[static_cast<size_t>(slot)];
    const AudioClip* clip = clips_.get(src->clip.name);
    v.kind = clip ? VoiceState::Kind::Clip : VoiceState::Kind::Off;
    v.clip = clip;
    v.loop = src->loop;
    v.start = src->playCount();
    v.pitch = 1;
    float volume = src->loop || soundOn ? src->audibleVolume() : 0.0f;
    gains(src->gameObject().transform().position(), src->spatial, src->minDistance, src->maxDistance, volume, v.gainLeft, v.gainRight);
  }
  const AudioClip* knock = clips_.get("thump");
  for (auto it = cars_.begin(); it != cars_.end();) {
    Car& c = it->second;
    if (!c.seen) {
      freeSlot(c.engine), freeSlot(c.squeal), freeSlot(c.knock);
      it = cars_.erase(it);
      continue;
    }
    c.seen = false;
    if (c.engine < 0) c.engine = takeSlot();
    if (c.squeal < 0) c.squeal = takeSlot();
    if (c.knock < 0) c.knock = takeSlot();
    float vol = soundOn ? master_ : 0.0f;
    const CarSound& s = c.sound;
    if (c.engine >= 0) {
      VoiceState& v = set[static_cast<size_t>(c.engine)];
      v.kind = VoiceState::Kind::Engine;
      v.pitch = engineHz(s.rpm);
      v.load = s.load;
      gains(s.position, true, 6, 160, vol * (0.22f + 0.18f * std::clamp(s.load, 0.0f, 1.0f)), v.gainLeft, v.gainRight);
    }
    if (c.squeal >= 0) {
      VoiceState& v = set[static_cast<size_t>(c.squeal)];
      v.kind = VoiceState::Kind::Squeal;
      float amount = std::clamp((s.slip - 2.0f) / 6.0f, 0.0f, 1.0f);  // squeals past 2 m/s of slip
      gains(s.position, true, 6, 120, vol * 0.35f * amount, v.gainLeft, v.gainRight);
    }
    if (c.knock >= 0 && knock) {
      VoiceState& v = set[static_cast<size_t>(c.knock)];
      if (s.impact > CarSound::kKnock) {
        v.kind = VoiceState::Kind::Clip;
        v.clip = knock;
        v.loop = false;
        v.start = ++c.knocks;
        gains(s.position, true, 6, 120, vol * std::clamp(s.impact / 10.0f, 0.15f, 1.0f), v.gainLeft, v.gainRight);
      }
    }
    ++it;
  }
  mixer_.publish();
}

namespace {
// Opens the device on a thread of its own when the first scene starts, and installs it at the
// end of the frame in which it is ready: opening a device (or finding there is none, when SDL
// then waits for its device-watching thread) takes up to a tenth of a second, which the
// menu's first frame does not wait for. The one line about it is logged then, on the main
// thread, once every start-up hook (the log's sinks among them) has run.
struct DeviceOpener : EngineModule {
  std::string dir;
  bool started = false;
  std::thread worker;
  std::atomic<bool> ready{false};
  std::unique_ptr<SdlAudio> opened;  // the worker's, until `ready`
  std::string line;

  ~DeviceOpener() override { finish(); }
  void finish() {
    if (worker.joinable()) worker.join();
  }
  void onSceneStarting(Scene&) override {
    if (started) return;
    started = true;
#ifdef __EMSCRIPTEN__
    // No threads in the browser, and nothing to wait for: the page's audio context opens at
    // once (and sounds from the player's first touch or click, as browsers allow).
    opened = SdlAudio::openQuietly(dir, line);
    ready = true;
#else
    worker = std::thread([this] {
      opened = SdlAudio::openQuietly(dir, line);
      ready = true;
    });
#endif
  }
  void onFrameEnd() override {
    if (!ready.exchange(false)) return;
    finish();
    if (!opened) {
      Log::warning(line);
      return;
    }
    Log::info(line);
    AudioBackend::install(std::move(opened));
    // Looping sources (the music) started in silence before the device was there.
    if (Scene* s = Engine::activeSceneOrNull())
      for (AudioSource* src : s->findAll<AudioSource>())
        if (src->loop && src->isPlaying()) AudioBackend::current().play(*src);
  }
  void onQuit() override {
    finish();
    opened.reset();
  }
};

// Only a run that asks for it opens the sound device (a player's; tests and scripts stay silent).
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart("sound-device", [](Engine& e, const StartOptions& o) {
    if (!o.soundDevice) return std::string();
    auto opener = std::make_shared<DeviceOpener>();
    opener->dir = o.assetsDir + "/audio";
    e.addModule(opener);
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline

#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/EngineModule.h"
#include "race/ReplayFile.h"

namespace lapline {

class CarController;
class GamePlayRewardedAd;

// Records every race and plays one back. Recording: from the race scene's first frame, each
// frame's exact durations and physics steps, the player's answer to the race-start offer and
// the tutorial, and the player's car's inputs at every physics step, written to the file piece
// by piece as the race runs; at the race's end the result, and the file is put in place under
// <data>/replays: "last.lapreplay" always, and "best-T<track>.<mode>.L<laps>.lapreplay" too
// when the race time is a new record. A race left before its end leaves no file. Playing: the
// next race scene runs on the recorded frames, answers and inputs instead of the player's,
// and each lap and the end are checked against the recording; the first difference is a
// divergence, reported instead of going on as if it were the recorded race.
class ReplayModule : public EngineModule {
 public:
  static ReplayModule* current();

  // Plays `file` (opened) back from the next race scene on. Frames are taken from the
  // recording from then on (`engine` asks this module at each frame's start).
  void play(Engine& engine, std::unique_ptr<ReplayStream> file);
  bool playing() const { return play_ != nullptr; }
  // Recording the race under way: its end is written once its last frame is.
  bool recording() const { return recording_; }

  struct Playback {
    bool ended = false;     // the played race has ended
    bool diverged = false;  // it went otherwise than the recording
    std::string difference; // what differed first
  };
  const Playback& playback() const { return status_; }
  // The frames recorded of the race under way (or of the last one, once it ended).
  size_t recordedFrames() const { return recordedFrames_; }

  static std::string lastFile();
  static std::string bestFile(int track, const std::string& mode, int laps);

  void onSceneStarting(Scene& scene) override;
  void onInput(Scene& scene) override;
  void onPhysicsStep(Scene& scene, float stepSeconds) override;
  void onAfterGui(Scene& scene) override;

 private:
  std::optional<Engine::FrameOverride> nextFrame();
  void recordEvents(Scene& scene);
  void keepFrame();
  void finishRecording();
  void playEvents(Scene& scene, uint8_t events);
  void feedInput();
  void takeStep();
  void check();
  void diverge(const std::string& what);
  static ReplayFile::Result resultNow();
  CarController* playerCar() const;

  bool racing_ = false;     // the active scene is a race
  bool recording_ = false;  // recording this race (until it ends)
  std::unique_ptr<ReplayWriter> rec_;  // the race being recorded, until it ends
  ReplayFile::Setup recSetup_;
  size_t recordedFrames_ = 0;
  std::optional<ReplayFile::Frame> frameNow_;  // the frame under way, kept once it is whole
  bool offerOpen_ = false, countdownOpen_ = false;

  std::unique_ptr<ReplayStream> play_;            // the recording played, read as it plays
  std::optional<ReplayFile::Frame> framePlayed_;  // the recorded frame being run, once one was
  std::optional<VehicleInput> stepNext_;          // the recorded step to run next
  size_t lapsChecked_ = 0;
  Playback status_;
};

}  // namespace lapline

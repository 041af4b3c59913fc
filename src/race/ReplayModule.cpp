/*
 * Works on race scenes in one of two modes, picked when the scene starts: recording when no replay
 * is loaded, playing when one is. While recording, onInput opens a frame, onPhysicsStep adds the
 * car's inputs and counts the step, onAfterGui adds the player's events, and the next onInput
 * hands the frame to the writer. While playing, nextFrame supplies the durations, onInput repeats
 * the events, and stepNext_ holds the step to run next. Both modes use resultNow(), to store the
 * result or to compare it.
 */
#include "race/ReplayModule.h"

#include <filesystem>

#include "ads/GamePlayRewardedAd.h"
#include "ai/AIControl.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceRecords.h"
#include "race/RaceStandings.h"
#include "race/RecordFiles.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

[[maybe_unused]] const bool installed = installModuleAtStart<ReplayModule>("replays");

std::string lapText(int steps) { return RaceRecords::timeText(RaceStandings::ms(steps)); }

}  // namespace

ReplayModule* ReplayModule::current() {
  Engine* e = Engine::instance();
  return e ? e->module<ReplayModule>() : nullptr;
}

std::string ReplayModule::lastFile() { return Engine::get().config().dataDir + "/replays/last.lapreplay"; }

std::string ReplayModule::bestFile(int track, const std::string& mode, int laps) {
  return Engine::get().config().dataDir + "/replays/best-T" + std::to_string(track) + "." + mode + ".L" +
         std::to_string(laps) + ".lapreplay";
}

void ReplayModule::play(Engine& engine, std::unique_ptr<ReplayStream> file) {
  play_ = std::move(file);
  engine.setFrameSource([this] { return nextFrame(); });
}

std::optional<Engine::FrameOverride> ReplayModule::nextFrame() {
  ReplayFile::Frame f;
  // The tests stop at the first that fails, so outside a race no recorded frame is used up.
  if (!play_ || !racing_ || !play_->nextFrame(f)) return std::nullopt;
  framePlayed_ = f;
  return Engine::FrameOverride{f.realUs, f.gameUs, f.steps};
}

void ReplayModule::onSceneStarting(Scene& scene) {
  racing_ = scene.findFirst<CheckpointsLaps>(false) != nullptr;
  recording_ = racing_ && !play_;
  framePlayed_.reset();
  stepNext_.reset();
  if (play_) {
    play_->rewind();
    // Loads the first step now, so that the first onInput already has it to feed.
    takeStep();
  }
  lapsChecked_ = 0;
  status_ = {};
  GamePlayRewardedAd* offer = scene.findFirst<GamePlayRewardedAd>(false);
  offerOpen_ = offer && offer->gameObject().activeSelf();
  countdownOpen_ = false;
  // Must come before the new writer is made: the assignment below builds that one first, and the
  // old one's destructor would then remove the part file both share.
  rec_.reset();  // a race left before its end: its part file goes
  frameNow_.reset();
  if (!recording_) return;
  RecordFiles::dropFasterThanRecords(scene.buildIndex());
  recordedFrames_ = 0;
  // Filled by position, so the order must follow ReplayFile::Setup; version is left out and takes
  // its default, the running game's.
  recSetup_ = {scene.buildIndex(),  CheckpointsLaps::totalLaps, RaceRecords::currentMode(), Store::getInt("CurrentVehicle"),
                Store::getInt("CarColor"), StaticVars::polePos, Store::getInt("FirstRace"), Store::getInt("Difficulty")};
  rec_ = std::make_unique<ReplayWriter>(lastFile(), recSetup_);
}

CarController* ReplayModule::playerCar() const {
  DrivableCar* d = AIControl::CurrentVehicle.get();
  return d ? d->gameObject().getComponent<CarController>() : nullptr;
}

void ReplayModule::onInput(Scene& scene) {
  if (recording_) {
    keepFrame();
    frameNow_ = ReplayFile::Frame{Time::realFrameUs(), Time::frameUs(), 0, 0};
  }
  if (play_ && racing_ && framePlayed_) {
    playEvents(scene, framePlayed_->events);
    feedInput();
  }
}

void ReplayModule::onPhysicsStep(Scene&, float) {
  if (recording_) {
    CarController* car = playerCar();
    // Without a car a neutral input is still written, so the file holds one input per physics
    // step.
    rec_->addStep(car ? car->input : VehicleInput{});
    if (frameNow_) ++frameNow_->steps;
  }
  if (play_ && racing_) {
    // In a frame of 2 steps, onInput feeds the first, this call feeds the second after it, and the
    // next call readies the step the following frame opens with.
    takeStep();
    feedInput();
  }
}

void ReplayModule::takeStep() {
  VehicleInput in;
  // Past the last recorded step this empties stepNext_, so feedInput sends a neutral input instead
  // of repeating the old one.
  if (play_->nextStep(in)) stepNext_ = in;
  else stepNext_.reset();
}

// The inputs of the step to run next, ahead of anything the player's controls say.
void ReplayModule::feedInput() {
  CarController* car = playerCar();
  if (!car || !play_) return;
  car->setScriptedInput(stepNext_.value_or(VehicleInput{}));
}

// What the offer's two answers and the tutorial's button did in the recorded frame.
void ReplayModule::playEvents(Scene& scene, uint8_t events) {
  GamePlayRewardedAd* offer = scene.findFirst<GamePlayRewardedAd>(false);
  if (!offer || !events) return;
  if (events & ReplayFile::kOfferAnswered) {
    offer->DontShowAd();
    offer->ToggleTimeScale();
  }
  if (events & ReplayFile::kCountdownOpened) {
    SceneObject* counter = offer->counterPanel.tryGet();
    if (counter && !counter->activeSelf()) {
      if (SceneObject* tutorial = offer->tutorialPanel.tryGet()) tutorial->setActive(false);
      counter->setActive(true);
    }
  }
}

// A frame is whole once its steps and events are known: at the next frame's input, or the end.
void ReplayModule::keepFrame() {
  if (frameNow_ && rec_) {
    rec_->addFrame(*frameNow_);
    ++recordedFrames_;
  }
  frameNow_.reset();
}

void ReplayModule::recordEvents(Scene& scene) {
  GamePlayRewardedAd* offer = scene.findFirst<GamePlayRewardedAd>(false);
  if (!offer || !frameNow_) return;
  const bool offerOpen = offer->gameObject().activeSelf();
  SceneObject* counter = offer->counterPanel.tryGet();
  const bool countdownOpen = counter && counter->activeSelf();
  if (offerOpen_ && !offerOpen) frameNow_->events |= ReplayFile::kOfferAnswered;
  if (!countdownOpen_ && countdownOpen) frameNow_->events |= ReplayFile::kCountdownOpened;
  offerOpen_ = offerOpen;
  // Latched, unlike offerOpen_: a panel that opens, closes and opens again gives one event.
  countdownOpen_ = countdownOpen_ || countdownOpen;
}

ReplayFile::Result ReplayModule::resultNow() {
  ReplayFile::Result r;
  RaceStandings* s = RaceStandings::instance.get();
  if (!s) return r;
  r.ended = s->ended();
  r.won = CheckpointsLaps::hasPlayerWon;
  if (const auto* p = s->player()) r.playerLaps.assign(p->lapSteps.begin(), p->lapSteps.end());
  // order() lists indexes into cars(): with order 2, 0, 1 and car 0 unfinished, this stores car
  // 2's step, -1, car 1's step.
  for (int i : s->order()) r.finishSteps.push_back(s->cars()[i].finished ? s->cars()[i].finishStep : -1);
  return r;
}

void ReplayModule::onAfterGui(Scene& scene) {
  if (recording_) {
    // Events come first: finishRecording() closes the frame, and the last one would lose them.
    recordEvents(scene);
    RaceStandings* s = RaceStandings::instance.get();
    if (s && s->ended()) finishRecording();
  }
  if (play_ && racing_ && !status_.ended) check();
}

// The race's file, and the best race's copy when its time is a record, before the records
// themselves: a record is never stored without the replay that drove it.
void ReplayModule::finishRecording() {
  recording_ = false;
  // The last frame has no later onInput to close it, so it goes in before finish() writes what is
  // left.
  keepFrame();
  RaceStandings* s = RaceStandings::instance.get();
  const bool best = s && s->beaten().race;
  const std::string bestCopy = bestFile(recSetup_.track, recSetup_.mode, recSetup_.laps);
  std::string err = rec_->finish(resultNow());
  if (err.empty() && best) err = rec_->copyTo(bestCopy);
  if (!err.empty()) {
    Log::warning("Replay: " + err);
    if (best) {
      // The old best replay is slower than the record about to stand: better none.
      std::error_code ec;
      std::filesystem::remove(bestCopy, ec);
    }
  }
  rec_.reset();
  RaceRecords::writeHeld();
}

void ReplayModule::diverge(const std::string& what) {
  status_.diverged = true;
  status_.ended = true;
  status_.difference = what;
  Log::warning("Replay diverged from its recording: " + what);
}

// Each lap as it is completed, then the end, against the recording.
void ReplayModule::check() {
  const ReplayFile::Result now = resultNow();
  const ReplayFile::Result& want = play_->result;
  // lapsChecked_ carries over between frames, so each lap is compared once. Recorded laps of 900
  // and 880 steps against 900 and 885 pass lap 1 and diverge at lap 2.
  for (; lapsChecked_ < now.playerLaps.size(); ++lapsChecked_) {
    const size_t i = lapsChecked_;
    if (i >= want.playerLaps.size() || now.playerLaps[i] != want.playerLaps[i]) {
      diverge("lap " + std::to_string(i + 1) + " took " + lapText(now.playerLaps[i]) + ", the recording " +
              (i < want.playerLaps.size() ? lapText(want.playerLaps[i]) : std::string("had no such lap")));
      return;
    }
  }
  if (now.ended) {
    status_.ended = true;
    // The whole result is compared, so a missing lap, a different winner or another finishing
    // order shows here even when every completed lap matched.
    if (now != want) diverge(want.ended ? "the race ended otherwise (order or finish times)" : "the recording never ended");
    return;
  }
  // Tested after the end check, so a race that ends on its last recorded frame does not diverge.
  if (play_->framesTaken() >= play_->frameCount()) diverge("the recording ran out before the race ended");
}

}  // namespace lapline

/*
 * Follows the cars from the player's release to the race's end and turns step counts into laps,
 * places, records and a ghost. Before each physics step the cars are placed on the racing line,
 * the player's pose is stored and the step is counted; frames only refresh the places. Opponents'
 * laps come from their progress along the line, the player's from lapCompleted, and both end in
 * carLapped. Closing the race takes one last pose, then holds the records and saves the ghost
 * before the records may be written.
 */
#include "race/RaceStandings.h"

#include <algorithm>
#include <filesystem>

#include "ai/AIControl.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WaypointSource.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/ReplayModule.h"

namespace lapline {
namespace {

// Empty entries are dropped, so the result can be shorter than the input and its indices need not
// match.
std::vector<Vector3> positionsOf(const std::vector<SceneObject*>& objects) {
  std::vector<Vector3> out;
  for (SceneObject* o : objects)
    if (o) out.push_back(o->transform().position());
  return out;
}

// Missing checkpoints stay in the list as null, so each index still matches the race rules' own
// numbering.
std::vector<SceneObject*> checkpointObjects() {
  std::vector<SceneObject*> out;
  if (CheckpointsLaps* rules = CheckpointsLaps::instance.get())
    for (const auto& ref : rules->checkPoints) out.push_back(ref.tryGet());
  return out;
}

}  // namespace

void RaceStandings::onCreate() { instance = this; }

CarController* RaceStandings::findPlayer() const {
  if (DrivableCar* d = AIControl::CurrentVehicle.get())
    if (auto* c = d->gameObject().getComponent<CarController>()) return c;
  for (CarController* c : scene().findAll<CarController>())
    if (c->gameObject().compareTag("Player")) return c;
  return nullptr;
}

bool RaceStandings::playerReleased() const {
  CarController* c = findPlayer();
  RigidBody* body = c ? c->body() : nullptr;
  // The release is read from the body's constraints: while they are FreezeAll, or there is no
  // body, the race has not begun and no step is counted.
  return body && body->constraints != RigidbodyConstraints::FreezeAll;
}

// The line and the cars are taken at the release: by then the grid has switched off the
// cars that are not in this mode's race.
void RaceStandings::startRace() {
  started_ = true;
  std::vector<SceneObject*> checkpoints = checkpointObjects();
  std::vector<SceneObject*> route;
  if (auto* source = scene().findFirst<WaypointSource>()) route = source->waypointList();
  line_ = RacingLine(positionsOf(route.size() >= 2 ? route : checkpoints));
  // A missing checkpoint still gets an entry, 0, because follow() uses checkpoint numbers as
  // indices into this list.
  for (SceneObject* o : checkpoints) checkpointAt_.push_back(o ? line_.project(o->transform().position()) : 0.0f);

  CarController* player = findPlayer();
  std::string name = Store::getString("Name");
  auto add = [this](CarController* car, std::string shown, bool isPlayer) {
    Car& c = cars_.emplace_back();
    c.car = Handle<CarController>(car);
    c.name = std::move(shown);
    c.player = isPlayer;
  };
  // The player is added first, so while cars are equal in every respect, RaceOrder's list order
  // puts the player ahead.
  add(player, name.empty() ? "You" : name, true);
  int opponents = 0;
  for (CarController* c : scene().findAll<CarController>())
    if (c != player) add(c, "CPU " + std::to_string(++opponents), false);
  for (Car& c : cars_)
    if (CarController* car = c.car.get()) c.progress.start(line_.project(car->transform().position()));
}

void RaceStandings::onPhysicsStep() {
  if (ended_) return;
  if (!started_) {
    if (!playerReleased()) return;
    startRace();
  }
  // The world has moved `steps_` steps since the release; this step is about to run.
  follow();
  // The pose goes in before the step is counted, so its number is the steps already run: the pose
  // at the release is number 0, and a lap of 3000 steps has 3001 poses.
  recordPose();
  ++steps_;
}

void RaceStandings::onFrame() {
  if (started_ && !ended_) follow();
}

void RaceStandings::follow() {
  for (Car& c : cars_) {
    CarController* car = c.car.get();
    // A car that no longer exists keeps its last standing and so stays in the order.
    if (!car) continue;
    const Vector3 at = car->transform().position();
    float s = c.progress.position();
    int lapped = 0;  // a move to where the car already is passes nothing
    if (!c.followedAt || !(*c.followedAt == at)) {
      s = line_.project(at, s);
      lapped = c.progress.moveTo(s, line_, checkpointAt_);
      c.followedAt = at;
    }
    RaceStanding& st = c.standing;
    if (c.player) {
      st.laps = CheckpointsLaps::completedLaps;
      st.checkpoint = CountCheckpoints::triggerCounter;
    } else {
      // The loop stops at the finish, so laps driven beyond the race's total are not recorded.
      for (int i = 0; i < lapped && !c.finished; ++i) carLapped(c);
      st.laps = c.progress.laps();
      st.checkpoint = c.progress.nextCheckpoint();
    }
    // The count can reach the number of checkpoints: with 8 of them, a count of 8 is held to index
    // 7. With none, the index is 0 and the next line does not use it.
    const int next = std::clamp(st.checkpoint, 0, std::max(0, static_cast<int>(checkpointAt_.size()) - 1));
    st.toNext = checkpointAt_.empty() ? 0.0f : line_.ahead(s, checkpointAt_[next]);
    if (c.finished) st.finished = true, st.finishTime = seconds(c.finishStep);
  }
}

void RaceStandings::carLapped(Car& c) {
  int done = 0;
  for (int l : c.lapSteps) done += l;
  // A lap is whatever the earlier laps leave of the total: at step 8850, after laps of 3000 and
  // 2950, the third lap took 2900.
  c.lapSteps.push_back(steps_ - done);
  if (CheckpointsLaps::totalLaps > 0 && static_cast<int>(c.lapSteps.size()) >= CheckpointsLaps::totalLaps) {
    c.finished = true;
    c.finishStep = steps_;
  }
}

void RaceStandings::lapCompleted() {
  RaceStandings* s = instance.get();
  if (!s || !s->started_ || s->ended_) return;
  for (Car& c : s->cars_)
    if (c.player && !c.finished) s->carLapped(c);
}

void RaceStandings::raceEnded(bool playerFinished) {
  if (RaceStandings* s = instance.get()) s->end(playerFinished);
}

void RaceStandings::recordPose() {
  const Car* p = player();
  // Waiting until every lap is closed matters, since the finishing lap's last pose arrives only
  // after the finish was reported.
  if (p && p->finished && lapsClosed_ == p->lapSteps.size()) return poses_.clear();  // no lap to come
  CarController* car = p ? p->car.get() : nullptr;
  // If the car is gone its last pose is repeated, because closeLaps finds poses by step number and
  // a skipped step would shift all later ones.
  if (car) poses_.push_back({car->transform().position(), car->transform().rotation()});
  else poses_.push_back(poses_.empty() ? GhostLap::Pose{} : poses_.back());
  closeLaps();
}

// Each lap whose last pose is in: kept when it is the best so far (the first of equals), and
// the poses before the next lap's start let go.
void RaceStandings::closeLaps() {
  const Car* p = player();
  if (!p) return;
  int from = 0;
  for (size_t i = 0; i < lapsClosed_; ++i) from += p->lapSteps[i];
  for (; lapsClosed_ < p->lapSteps.size(); ++lapsClosed_) {
    const int to = from + p->lapSteps[lapsClosed_];
    // A 3000-step lap starting at posesFrom_ needs index 3000, so with only 3000 poses stored it
    // waits for the next call.
    if (to - posesFrom_ >= static_cast<int>(poses_.size())) return;  // its last pose is to come
    if (!bestLap_ || p->lapSteps[lapsClosed_] < p->lapSteps[*bestLap_]) {
      bestLap_ = lapsClosed_;
      bestPoses_.assign(poses_.begin() + (from - posesFrom_), poses_.begin() + (to - posesFrom_) + 1);
    }
    // The pose at `to` stays: it ends this lap and also begins the next one.
    poses_.erase(poses_.begin(), poses_.begin() + (to - posesFrom_));
    posesFrom_ = to;
    from = to;
  }
}

void RaceStandings::end(bool playerFinished) {
  if (ended_) return;
  // The stored poses reach only to the step before steps_, so this adds the one on which a lap
  // finished just now ends; without it that lap could not become the ghost.
  if (started_) follow(), recordPose();
  ended_ = true;
  const Car* p = player();
  std::optional<float> raceTime;
  if (playerFinished && p && p->finished) raceTime = seconds(p->finishStep);
  std::optional<float> bestLap;
  if (auto b = playerBestLapSteps()) bestLap = seconds(*b);
  beaten_ = RaceRecords::hold(track(), RaceRecords::currentMode(), CheckpointsLaps::totalLaps, raceTime, bestLap);
  // The ghost is saved while its lap time is still only held, so the store does not name a record
  // before its file has been tried.
  if (beaten_.trackLap) saveGhost();
  const ReplayModule* replay = ReplayModule::current();
  // While a replay is being recorded, the held times are left for later; otherwise they are
  // written now.
  if (!replay || !replay->recording()) RaceRecords::writeHeld();
}

void RaceStandings::onDisable() { RaceRecords::writeHeld(); }

// The best lap's poses become the track's ghost.
void RaceStandings::saveGhost() const {
  const Car* p = player();
  if (!p || p->lapSteps.empty()) return;
  const auto best = std::min_element(p->lapSteps.begin(), p->lapSteps.end());
  // min_element returns the first of equal laps, and closeLaps replaces its best only for a
  // strictly shorter one, so both pick the same lap unless the best lap's end pose was never
  // stored.
  if (!bestLap_ || *bestLap_ != static_cast<size_t>(best - p->lapSteps.begin())) return;  // its end not recorded
  GhostLap lap;
  lap.track = track();
  lap.poses = bestPoses_;
  const std::string file = GhostLap::fileFor(track());
  if (std::string err = lap.save(file); !err.empty()) {
    // The old ghost no longer drives the track's best lap: better none than a slower one.
    std::error_code ec;
    // The error_code form does not throw when the file is absent or cannot be removed.
    std::filesystem::remove(file, ec);
    Log::warning("Ghost car: " + err + "; the track has no ghost until its best lap falls again");
  }
}

int RaceStandings::track() const { return scene().buildIndex(); }

const RaceStandings::Car* RaceStandings::player() const {
  // The pointer leads into cars_, which grows only in startRace, so it stays valid for the rest of
  // the race.
  for (const Car& c : cars_)
    if (c.player) return &c;
  return nullptr;
}

int RaceStandings::currentLapSteps() const {
  const Car* p = player();
  if (!p) return 0;
  int done = 0;
  for (int l : p->lapSteps) done += l;
  // After the finish this stays at the last lap's length instead of counting on with steps_.
  return p->finished ? p->lapSteps.empty() ? 0 : p->lapSteps.back() : steps_ - done;
}

int RaceStandings::currentLapStartStep() const {
  const Car* p = player();
  int done = 0;
  if (p)
    for (int l : p->lapSteps) done += l;
  return done;
}

std::optional<int> RaceStandings::playerBestLapSteps() const {
  const Car* p = player();
  if (!p || p->lapSteps.empty()) return std::nullopt;
  return *std::min_element(p->lapSteps.begin(), p->lapSteps.end());
}

// Places are worked out on each call from the standings follow() last wrote; they freeze at the
// race's end because follow() no longer runs.
std::vector<int> RaceStandings::order() const {
  std::vector<RaceStanding> standings;
  for (const Car& c : cars_) standings.push_back(c.standing);
  return RaceOrder::rank(standings);
}

int RaceStandings::playerPlace() const {
  const std::vector<int> o = order();
  for (size_t i = 0; i < o.size(); ++i)
    if (cars_[o[i]].player) return static_cast<int>(i) + 1;
  return 0;
}

// Both properties are computed, so their setters do nothing and a written value is ignored.
LAPLINE_REGISTER_TYPE(RaceStandings) {
  type.value("instance", &RaceStandings::instance)
      .property<int>("playerPlace", [](const RaceStandings& s) { return s.playerPlace(); },
                     [](RaceStandings&, const int&) {})
      .property<int>("carCount", [](const RaceStandings& s) { return static_cast<int>(s.cars().size()); },
                     [](RaceStandings&, const int&) {});
}

}  // namespace lapline

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "race/CarProgress.h"
#include "race/GhostLap.h"
#include "race/RaceOrder.h"
#include "race/RaceRecords.h"
#include "race/RacingLine.h"

namespace lapline {

class CarController;

// Every car's place in the race, its laps and their times, from the release at "go" to the
// race's end. The player's laps and checkpoints are the race rules' own counts; the other
// cars are followed along the racing line (the waypoint path, else the checkpoints), and each
// car's gap to its next checkpoint is measured along that line. Times count whole physics
// steps (20 ms) from the first step after the release, so a lap ends on the step whose
// checkpoint event ended it and the laps add up exactly to the race time. At the race's end it
// freezes the order and writes the records with the rules' other keys. One per race scene.
class RaceStandings : public Behaviour {
 public:
  static inline Handle<RaceStandings> instance;  // the current race's, set on creation

  struct Car {
    Handle<CarController> car;
    std::string name;            // as the end panels show it
    bool player = false;
    CarProgress progress;        // along the racing line
    // Where the car stood when it was last followed. The frame follows the cars after the
    // steps that moved them and the next step follows them again before the world moves them:
    // a car still there keeps its place on the line without being projected again.
    std::optional<Vector3> followedAt;
    std::vector<int> lapSteps;   // each completed lap, physics steps
    bool finished = false;
    int finishStep = 0;          // race steps at the finish
    RaceStanding standing;
  };

  void onCreate() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onDisable() override;  // a race left in its end frame still writes its records

  // The race rules report the player's completed lap, in the step whose checkpoint event
  // completed it.
  static void lapCompleted();
  // The race rules report the race's end (before their flush): the order is frozen, the
  // records that fall are held (beaten(); RaceRecords::best reads them) and the ghost of a new
  // track lap is written. The records are written after their files: by the replay's recorder
  // once the race's replay is (RaceRecords::writeHeld), at once when nothing is recorded.
  // `playerFinished`: the player completed the last lap (won or not).
  static void raceEnded(bool playerFinished);

  bool started() const { return started_; }
  bool ended() const { return ended_; }
  int raceSteps() const { return steps_; }
  static float seconds(int steps) { return static_cast<float>(steps) * 0.02f; }
  static int ms(int steps) { return steps * 20; }
  // Steps of the player's lap under way, and the race step at which it began.
  int currentLapSteps() const;
  int currentLapStartStep() const;

  const std::vector<Car>& cars() const { return cars_; }
  // Indices into cars(), first place first.
  std::vector<int> order() const;
  // The player's place, 1-based; 0 before the cars are known.
  int playerPlace() const;
  const Car* player() const;
  std::optional<int> playerBestLapSteps() const;
  const RaceRecords::Beaten& beaten() const { return beaten_; }
  // The track's build index, the race mode's name and the lap total the records are kept by.
  int track() const;

 private:
  void startRace();
  void follow();
  void recordPose();
  void carLapped(Car& c);
  void end(bool playerFinished);
  bool playerReleased() const;
  CarController* findPlayer() const;

  void saveGhost() const;

  RacingLine line_;
  void closeLaps();
  // The player's car at each race step of the lap under way, from step `posesFrom_` on; only
  // that lap and the best lap so far are kept, so a long race does not pile up poses.
  std::vector<GhostLap::Pose> poses_;
  int posesFrom_ = 0;
  size_t lapsClosed_ = 0;  // the player's laps whose poses were looked at
  std::vector<GhostLap::Pose> bestPoses_;  // the best lap's poses, both ends included
  std::optional<size_t> bestLap_;        // which lap those are
  std::vector<float> checkpointAt_;  // each checkpoint's distance along the line
  std::vector<Car> cars_;
  bool started_ = false;
  bool ended_ = false;
  int steps_ = 0;
  RaceRecords::Beaten beaten_;
};

}  // namespace lapline

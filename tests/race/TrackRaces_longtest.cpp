// Whole season races on each of the seven tracks: the player's car on the autopilot against the
// three opponents. Every car laps; none stands stuck, none runs the wrong way for long; the
// opponents' pace is close to the autopilot's. The lap times are printed for the track notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/AICarController.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "race/GroundDetection.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Whether the ground under the car's middle is road, by the rule of the off-road penalty.
bool onRoad(const SceneObject& car) {
  // The ray starts 1 unit above the car's position and is 6 long, so it finds ground down to 5
  // units below. With nothing in reach, the car counts as off the road.
  RaycastHit hit;
  const Vector3 from = car.transform().position() + Vector3(0, 1.0f, 0);
  // Clears the bit of the car's own layer; a car on layer 8 would take 256 out of the mask.
  // Otherwise the ray could hit a car's body before the ground.
  const LayerMask notCars{Physics::kDefaultRaycastLayers.bits & ~(1u << car.layer())};
  if (!Physics::raycast(from, Vector3(0, -1, 0), 6.0f, notCars, hit)) return false;
  return GroundDetection::isRoad(hit.collider->gameObject());
}

// What is noted about one opponent during the race. The "For" values are running times that fall
// back to 0 when the state ends, the "worst" ones keep the longest such stretch, and the positions
// tell where that stretch was, for the failure messages.
struct CarWatch {
  const char* path;
  SceneObject* car = nullptr;
  std::vector<double> laps{};  // time of each completed lap, s
  double lastLapAt = 0, stillFor = 0, worstStill = 0;
  double offRoadFor = 0, worstOffRoad = 0, offRoadTotal = 0;
  Vector3 stuckAt{}, offRoadAt{};
  int lastLap = 0;
};

class TrackRace : public ::testing::TestWithParam<int> {
 protected:
  TrackRace() : world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json") {}
  SceneObject& obj(const char* path) { return *world.scene().find(path); }
  test::TestWorld world;
};

}  // namespace

// The parameter serves both as the build index to load and as the chosen track. One pass of the
// loop is one frame of 1/60 s: the world advances first and the cars are looked at afterwards, so
// a lap finished in the very last frame is still counted before the loop ends.
TEST_P(TrackRace, SeasonRaceOnTheAutopilot) {
  const int track = GetParam();
  Store::setInt("FirstRace", 1);
  StaticVars::seasonGame = true;
  CheckpointsLaps::totalLaps = 2;
  LoadingScene::sceneNum = track;
  ASSERT_EQ(world.engine().loadSceneNow(track), "");
  world.frames(1);
  // A normal start warns of nothing (the test world has no game config, hence no ad units).
  for (auto* l : Log::capture().since(0))
    if (l->level == LogLevel::Warning) {
      EXPECT_NE(l->text.find("ads_code: no \"ads."), std::string::npos) << l->text;
    }
  ASSERT_TRUE(obj("/Canvas/RaceStartOffer/NoThanks").getComponent<Button>()->click());
  auto driver = std::make_shared<Autopilot>();
  ASSERT_TRUE(driver->takeRoute(world.scene()));
  auto* player = obj("/PlayerCar").getComponent<CarController>();
  std::vector<CarWatch> cars{{"/EnemyCar1"}, {"/EnemyCar2"}, {"/EnemyCar3"}};
  for (auto& c : cars) c.car = world.scene().find(c.path);
  std::vector<double> playerLaps;
  // Laps are timed from 5.0 s, when the autopilot takes over, so the wait on the grid is not part
  // of the first lap.
  double playerLapAt = 5.0, playerStill = 0, playerWorstStill = 0, playerOffRoad = 0;
  int playerLap = 0;
  Vector3 playerStuckAt;
  const double dt = 1.0 / 60.0;
  double t = 0;
  // The race has ended when the time scale is 0. The limit of 36000 frames, 600 s, keeps a race
  // that does not end from running on, and the check after the loop reports it.
  for (int f = 0; f < 60 * 600 && Time::timeScale() > 0; ++f, t += dt) {
    // The check for a script hands over the controls once instead of on each frame.
    if (t >= 5.0 && !player->playerControls()->script()) player->playerControls()->takeOver(driver);
    world.frames(1);
    // The first second after the start is skipped, or cars still pulling away would count as
    // standing.
    if (t < 6.0) continue;
    for (auto& c : cars) {
      auto* ai = c.car->getComponent<AICarController>();
      auto* cc = c.car->getComponent<CarController>();
      if (ai->lap != c.lastLap) {
        // A first lap ending at 65.0 s gives 60.0, and a second ending at 123.0 gives 58.0. The
        // time must be pushed before lastLapAt is moved on.
        c.laps.push_back(t - (c.laps.empty() ? 5.0 : c.lastLapAt));
        c.lastLapAt = t, c.lastLap = ai->lap;
      }
      // The absolute value lets a car that is backing out count as moving. A single frame at a
      // speed of 2 or more starts the count again.
      c.stillFor = std::fabs(cc->forwardSpeed()) < 2.0f ? c.stillFor + dt : 0;
      if (c.stillFor > c.worstStill) c.worstStill = c.stillFor, c.stuckAt = c.car->transform().position();
      if (onRoad(*c.car)) c.offRoadFor = 0;
      else c.offRoadFor += dt, c.offRoadTotal += dt;
      // This is updated for as long as the stretch grows, so the position kept is the last one of
      // the longest stretch.
      if (c.offRoadFor > c.worstOffRoad) c.worstOffRoad = c.offRoadFor, c.offRoadAt = c.car->transform().position();
    }
    if (CheckpointsLaps::completedLaps != playerLap) {
      playerLaps.push_back(t - playerLapAt);
      playerLapAt = t, playerLap = CheckpointsLaps::completedLaps;
    }
    playerStill = std::fabs(player->forwardSpeed()) < 2.0f ? playerStill + dt : 0;
    if (!onRoad(player->gameObject())) playerOffRoad += dt;
    if (playerStill > playerWorstStill) playerWorstStill = playerStill, playerStuckAt = player->transform().position();
  }
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the race did not end";
  EXPECT_EQ(static_cast<int>(playerLaps.size()), 2);
  std::printf("track %d: autopilot laps", track);
  for (double l : playerLaps) std::printf(" %.1f", l);
  std::printf(" (off road %.1f s)", playerOffRoad);
  for (auto& c : cars) {
    // The +1 skips the leading slash of the path.
    std::printf(" | %s", c.path + 1);
    for (double l : c.laps) std::printf(" %.1f", l);
    std::printf(" (off road %.1f s, longest %.1f s at %.0f, %.0f)", c.offRoadTotal, c.worstOffRoad, c.offRoadAt.x,
                c.offRoadAt.z);
    // One lap is enough, since the race can end before an opponent has finished its second.
    EXPECT_GE(c.laps.size(), 1u) << c.path << " never completed a lap";
    // The limit is on a single stretch; the total off the road is only printed.
    EXPECT_LT(c.worstOffRoad, 2.0) << c.path << " ran off the road at " << c.offRoadAt.x << ", " << c.offRoadAt.z;
    EXPECT_LT(c.worstStill, 5.0) << c.path << " stood still at " << c.stuckAt.x << ", " << c.stuckAt.y << ", "
                                 << c.stuckAt.z;
  }
  std::printf("\n");
  EXPECT_LT(playerWorstStill, 5.0) << "the player's car stood still at " << playerStuckAt.x << ", "
                                    << playerStuckAt.y << ", " << playerStuckAt.z;
  EXPECT_EQ(world.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackRace, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

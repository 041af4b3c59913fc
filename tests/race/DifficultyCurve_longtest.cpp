// The opponents' difficulty, measured: a season race on every track at each difficulty, the
// player's car on the autopilot, three laps. The strongest opponent's best lap against the
// autopilot's: easy at least a quarter slower everywhere, normal over a tenth slower on the
// first track and close on the last, hard the tracks' own strength. The table is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/OpponentPace.h"
#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/vehicle/AICarController.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "state/Difficulty.h"
#include "support/SeasonRace.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

struct Laps {
  std::vector<double> player;
  std::vector<std::vector<double>> opponents;  // EnemyCar1, 2, 3
  float pace = 0;
};

double best(const std::vector<double>& laps) {
  return laps.empty() ? 1e9 : *std::min_element(laps.begin(), laps.end());
}

Laps race(int track, Difficulty d) {
  test::TestWorld world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
  Laps out;
  if (!test::startSeasonRace(world, track, 3, d)) return out;
  auto driver = std::make_shared<Autopilot>();
  driver->takeRoute(world.scene());
  auto* player = world.scene().find("/PlayerCar")->getComponent<CarController>();
  std::vector<AICarController*> ais;
  std::vector<int> lastLap(3, 0);
  std::vector<double> lastAt(3, 5.0);
  out.opponents.resize(3);
  for (const char* p : {"/EnemyCar1", "/EnemyCar2", "/EnemyCar3"}) ais.push_back(world.scene().find(p)->getComponent<AICarController>());
  const double dt = 1.0 / 60.0;
  double t = 0, playerAt = 5.0;
  int playerLap = 0;
  for (int f = 0; f < 60 * 900 && Time::timeScale() > 0; ++f, t += dt) {
    if (t >= 5.0 && !player->playerControls()->script()) player->playerControls()->takeOver(driver);
    world.frames(1);
    for (size_t i = 0; i < ais.size(); ++i)
      if (ais[i]->lap != lastLap[i]) {
        out.opponents[i].push_back(t - lastAt[i]);
        lastAt[i] = t, lastLap[i] = ais[i]->lap;
      }
    if (CheckpointsLaps::completedLaps != playerLap) {
      out.player.push_back(t - playerAt);
      playerAt = t, playerLap = CheckpointsLaps::completedLaps;
    }
  }
  out.pace = world.scene().find("/EnemyCar1")->getComponent<OpponentPace>()->appliedPace;
  return out;
}

}  // namespace

TEST(DifficultyCurve, OpponentsAgainstTheAutopilotOnEveryTrack) {
  const char* names[] = {"", "easy", "normal", "hard"};
  std::printf("| track | difficulty | pace | autopilot best lap | opponents' best laps | strongest vs autopilot |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int track = 1; track <= DifficultyCurve::kTracks; ++track) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
      const Laps l = race(track, d);
      ASSERT_EQ(l.player.size(), 3u) << "track " << track << " " << names[static_cast<int>(d)] << ": the race did not end";
      const double mine = best(l.player);
      double strongest = 1e9;
      std::string theirs;
      for (const auto& o : l.opponents) {
        strongest = std::min(strongest, best(o));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.1f", theirs.empty() ? "" : " / ", best(o));
        theirs += buf;
      }
      const double slower = strongest / mine - 1;
      std::printf("| %d | %s | %.3f | %.1f | %s | %+.1f %% |\n", track, names[static_cast<int>(d)], l.pace, mine,
                  theirs.c_str(), 100 * slower);
      const std::string at = "track " + std::to_string(track) + " " + names[static_cast<int>(d)];
      if (d == Difficulty::Easy) {
        EXPECT_GE(slower, 0.25) << at;
      }
      if (d == Difficulty::Normal && track == 1) {
        EXPECT_GE(slower, 0.12) << at;
      }
      // The last track's normal is the tracks' own strength, hard's: about 3 % off the autopilot.
      if (d == Difficulty::Normal && track == DifficultyCurve::kTracks) {
        EXPECT_LE(slower, 0.035) << at;
      }
      if (d == Difficulty::Hard) {
        EXPECT_EQ(l.pace, 1.0f) << at;
      }
    }
  }
}

// A newcomer on the keyboard against the opponents: a small scripted driver that only presses
// keys, as a player does. It looks down the road (the waypoint line a little ahead of the car)
// and taps left or right in short pulses, longer the more the road turns away; it holds the
// gas, and at the "BRAKE!" sign it lifts and brakes. Such a driver wins the first track on easy
// and loses the last track on hard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WaypointSource.h"
#include "platform/vehiclegame/RaceHudState.h"
#include "race/CheckpointsLaps.h"
#include "state/Difficulty.h"
#include "support/SeasonRace.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }

class KeyboardDriver {
 public:
  explicit KeyboardDriver(Scene& scene) {
    if (auto* source = scene.findFirst<WaypointSource>())
      for (SceneObject* o : source->waypointList())
        if (o) route_.push_back(o->transform().position());
  }
  bool ready() const { return route_.size() > 2; }

  // One frame of keys for the car at `pos` facing `forward`.
  void frame(const Vector3& pos, const Vector3& forward, float speed, bool brakeSign) {
    // On past the points reached, and past those close behind (cut a corner).
    for (size_t guard = 0; guard < route_.size(); ++guard) {
      const Vector3 to = flat(route_[next_] - pos);
      const float d = to.magnitude();
      if (d > 10.0f && !(Vector3::dot(to, flat(forward)) < 0 && d < 30.0f)) break;
      next_ = (next_ + 1) % route_.size();
    }
    const Vector3 to = flat(route_[(next_ + 1) % route_.size()] - pos) * 0.5f + flat(route_[next_] - pos) * 0.5f;
    const Vector3 fwd = flat(forward).normalized();
    const Vector3 right{fwd.z, 0, -fwd.x};
    const float error = std::atan2(Vector3::dot(to, right), Vector3::dot(to, fwd));  // radians, + right
    // Pulses of two fifteenths of a second: held for a share of it that grows with the error.
    const int period = 8, step = frame_++ % period;
    const int held = static_cast<int>(std::min(1.0f, std::fabs(error) / 0.25f) * period);
    set(KeyCode::Right, error > 0.03f && step < held);
    set(KeyCode::Left, error < -0.03f && step < held);
    // Stuck against something: back out for a moment, as a player would.
    stuckFor_ = std::fabs(speed) < 3.0f ? stuckFor_ + 1 : 0;
    if (stuckFor_ > 120) reversing_ = 90, stuckFor_ = 0;
    if (reversing_ > 0) {
      --reversing_;
      set(KeyCode::Up, false);
      set(KeyCode::Down, true);
      return;
    }
    set(KeyCode::Up, !brakeSign);
    set(KeyCode::Down, brakeSign);
  }

 private:
  void set(KeyCode key, bool down) {
    bool& was = held_[static_cast<size_t>(key)];
    if (was != down) Input::queueKey(key, down, false);
    was = down;
  }
  std::vector<Vector3> route_;
  size_t next_ = 0;
  int frame_ = 0, stuckFor_ = 0, reversing_ = 0;
  bool held_[512] = {};
};

struct Outcome {
  bool ended = false, won = false;
  std::vector<double> laps;
};

Outcome raceOnKeys(int track, Difficulty d) {
  test::TestWorld world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
  Store::setInt("Control", 2);  // the left and right buttons: the keys steer through their ramp
  Outcome out;
  if (!test::startSeasonRace(world, track, 3, d)) return out;
  KeyboardDriver driver(world.scene());
  if (!driver.ready()) return out;
  auto* car = world.scene().find("/PlayerCar")->getComponent<CarController>();
  double t = 0, lapAt = 5.0;
  int lap = 0;
  for (int f = 0; f < 60 * 900 && Time::timeScale() > 0; ++f, t += 1.0 / 60.0) {
    if (t >= 5.0) {
      const RaceHudState* hud = RaceHudState::current();
      driver.frame(car->transform().position(), car->transform().forward(), car->forwardSpeed(), hud && hud->carBrakeWarning);
    }
    world.frames(1);
    if (CheckpointsLaps::completedLaps != lap) out.laps.push_back(t - lapAt), lapAt = t, lap = CheckpointsLaps::completedLaps;
  }
  Input::releaseAll();
  out.ended = Time::timeScale() == 0;
  out.won = CheckpointsLaps::hasPlayerWon;
  return out;
}

}  // namespace

TEST(KeyboardRace, ANewcomerWinsTheFirstTrackOnEasyAndLosesTheLastOnHard) {
  struct Case { int track; Difficulty d; bool wins; } cases[] = {
      {1, Difficulty::Easy, true}, {DifficultyCurve::kTracks, Difficulty::Hard, false}};
  for (const Case& c : cases) {
    const Outcome o = raceOnKeys(c.track, c.d);
    std::printf("track %d on %s: laps", c.track, c.d == Difficulty::Easy ? "easy" : "hard");
    for (double l : o.laps) std::printf(" %.1f", l);
    std::printf(", %s\n", o.won ? "won" : "lost");
    EXPECT_TRUE(o.ended) << "track " << c.track << ": the race did not end";
    EXPECT_EQ(o.won, c.wins) << "track " << c.track;
  }
}

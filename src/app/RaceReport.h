#pragma once
#include <string>

#include "app/AppOptions.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

class RaceSession;
class Scene;

// The JSON report of a command-line race, for tuning and benchmarks:
//   setup        track, scene, mode, laps, car, colour, pole, autopilot
//   outcome      "won", "lost" or "unfinished"
//   raceTime     s from the release to the player's last lap (the laps add up to it exactly)
//   penaltyTime  s off the road, as the HUD shows it (apart from the race time)
//   laps         the player's lap times, s;  bestLap  the fastest of them
//   place, cars  the player's final place among all cars
//   order        every car in final order: name, player, finished, time (s, when finished),
//                laps (their times, s)
//   records      which records the race beat (race, lap, trackLap)
//   wallTime     real seconds the race took to run; frames, physicsSteps
class RaceReport {
 public:
  static Json build(const AppOptions::Race& setup, Scene& scene, const RaceSession& session);
  // Writes the report; an error message naming the file, or empty.
  static std::string write(const std::string& file, const Json& report);
};

}  // namespace lapline

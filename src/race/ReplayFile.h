#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleInput.h"

namespace lapline {

// A recorded race: its set-up, every frame's exact durations, the player's inputs at every
// physics step and the result it came to. A race is bit-for-bit reproducible, so playing the
// frames and inputs back over the same set-up gives the same race; the stored result lets the
// playback tell when it did not (another build, other tuning).
//
// Frames and steps are kept as runs: a headless race's frames all last the same, and a held
// control gives the same input step after step, so an hour of racing stays a few kilobytes.
//
// On disk (little-endian): "LAPLINE-REPLAY" and a format number, then the set-up, the frame
// runs, the step runs (each with its repeat count), the result, and a 64-bit FNV-1a sum of
// everything before it. A file that is not one, is cut short, or whose sum does not match is
// refused whole.
struct ReplayFile {
  static constexpr uint16_t kFormat = 2;

  struct Setup {
    int32_t track = 0;     // build index
    int32_t laps = 0;
    std::string mode;      // season, pvp, knockout
    int32_t car = 0;       // "CurrentVehicle"
    int32_t color = 0;     // "CarColor"
    bool pole = false;
    int32_t firstRace = 0;  // "FirstRace" as it stood: it decides whether the tutorial shows
    bool operator==(const Setup&) const = default;
  } setup;

  enum Event : uint8_t { kOfferAnswered = 1, kCountdownOpened = 2 };
  struct Frame {
    int64_t realUs = 0;
    int64_t gameUs = 0;
    uint8_t steps = 0;   // physics steps the frame ran
    uint8_t events = 0;  // Event bits: what the player did in this frame's input
    uint32_t count = 1;  // this many frames in a row, all alike
    bool sameAs(const Frame& o) const;
  };
  std::vector<Frame> frames;  // runs of frames, in order
  struct Step : VehicleInput {
    uint32_t count = 1;  // this many physics steps in a row with these inputs
  };
  std::vector<Step> steps;  // the player's car's inputs, runs of physics steps in order

  // Appends one frame or one step, lengthening the last run when it is alike (bit for bit).
  void addFrame(const Frame& f);
  void addStep(const VehicleInput& in);
  // Frames and steps in all, runs spelled out.
  size_t frameCount() const;
  size_t stepCount() const;

  struct Result {
    bool ended = false;
    bool won = false;
    std::vector<int32_t> playerLaps;  // physics steps of each of the player's laps
    std::vector<int32_t> finishSteps;  // every car's finish (−1 unfinished), in final order
    bool operator==(const Result&) const = default;
  } result;

  std::string encode() const;
  // Empty on success; else what is wrong with the bytes (the caller names the file).
  std::string decode(const std::string& bytes);

  // Reads or writes a file; an error message naming the file, or empty. Writing goes through
  // a temporary file renamed into place, so a crash never leaves half a replay.
  std::string load(const std::string& path);
  std::string save(const std::string& path) const;
};

}  // namespace lapline

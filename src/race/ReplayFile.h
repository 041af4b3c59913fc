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
// Frames and steps are packed, each against the one before it (a duration as its change, an
// input only in the fields that moved), so an hour of racing stays a few hundred kilobytes.
//
// On disk (little-endian): "LAPLINE-REPLAY" and a format number, then the set-up, the packed
// frames and steps (each a count and a byte length), the result, and a 64-bit FNV-1a sum of
// everything before it. A file that is not one, is cut short, or whose sum does not match is
// refused whole.
struct ReplayFile {
  static constexpr uint16_t kFormat = 3;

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
    bool operator==(const Frame&) const = default;
  };
  // Appends one frame or one physics step's inputs of the player's car.
  void addFrame(const Frame& f);
  void addStep(const VehicleInput& in);
  size_t frameCount() const { return frameCount_; }
  size_t stepCount() const { return stepCount_; }

  // Reads the frames or the steps back in order, from the first; false past the last.
  class FrameReader {
   public:
    bool next(const ReplayFile& file, Frame& out);
    size_t taken() const { return taken_; }
    size_t pos() const { return pos_; }
   private:
    size_t pos_ = 0, taken_ = 0;
    Frame last_;
  };
  class StepReader {
   public:
    bool next(const ReplayFile& file, VehicleInput& out);
    size_t pos() const { return pos_; }
   private:
    size_t pos_ = 0, taken_ = 0;
    VehicleInput last_;
  };
  std::vector<Frame> allFrames() const;
  std::vector<VehicleInput> allSteps() const;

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

 private:
  std::string frameBytes_, stepBytes_;
  uint32_t frameCount_ = 0, stepCount_ = 0;
  Frame lastFrame_;         // the last frame added
  VehicleInput lastStep_;   // the last step added
};

}  // namespace lapline

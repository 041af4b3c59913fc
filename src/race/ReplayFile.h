#pragma once
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/GameVersion.h"
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

// One frame of a recorded race.
struct ReplayFrame {
  int64_t realUs = 0;
  int64_t gameUs = 0;
  uint8_t steps = 0;   // physics steps the frame ran
  uint8_t events = 0;  // ReplayFile::Event bits: what the player did in this frame's input
  bool operator==(const ReplayFrame&) const = default;
};

// The packed frames and steps of a race (or of one piece of its file): each frame and step
// against the one before it (a duration as its change, an input only in the fields that moved),
// about half a kilobyte per race second.
struct ReplayPacking {
  void addFrame(const ReplayFrame& f);
  void addStep(const VehicleInput& in);
  // Forgets the bytes and counts, keeping the last frame and step: the next piece goes on
  // from them.
  void startPiece();

  std::string frameBytes, stepBytes;
  uint32_t frameCount = 0, stepCount = 0;
  ReplayFrame lastFrame;     // the last frame added
  VehicleInput lastStep;     // the last step added
};

// A recorded race: its set-up, every frame's exact durations, the player's inputs at every
// physics step and the result it came to. A race is bit-for-bit reproducible, so playing the
// frames and inputs back over the same set-up gives the same race; the stored result lets the
// playback tell when it did not (another build, other tuning).
//
// On disk (little-endian): "LAPLINE-REPLAY", a format number, the set-up (the game's version
// last), then pieces: each
// piece of packed frames and steps (a count and a byte length each) as the race went, and last
// the result. The set-up and every piece end with a 64-bit FNV-1a sum of the whole file up to
// there, so a race can be written piece by piece as it runs (ReplayWriter) and a file cut short
// anywhere, even between pieces, is told from a whole one. A file that is not one, is cut
// short, or whose sums do not match is refused whole.
struct ReplayFile {
  static constexpr uint16_t kFormat = 6;
  // The format before the difficulty was recorded: still read, as races against the tracks' own
  // strength (hard), which is how every race of that format ran.
  static constexpr uint16_t kFormatBeforeDifficulty = 4;
  // The format before the game's version was recorded: still read, the version unknown.
  static constexpr uint16_t kFormatBeforeVersion = 5;

  struct Setup {
    int32_t track = 0;     // build index
    int32_t laps = 0;
    std::string mode;      // season, pvp, knockout
    int32_t car = 0;       // "CurrentVehicle"
    int32_t color = 0;     // "CarColor"
    bool pole = false;
    int32_t firstRace = 0;  // "FirstRace" as it stood: it decides whether the tutorial shows
    int32_t difficulty = 0;  // "Difficulty" as it stood: it decides the opponents' pace
    // The game's version that recorded it (a new set-up: this one's); empty in a file of format
    // 4 or 5, from before replays carried it.
    std::string version = GameVersion::text();
    bool operator==(const Setup&) const = default;
  } setup;

  enum Event : uint8_t { kOfferAnswered = 1, kCountdownOpened = 2 };
  using Frame = ReplayFrame;
  // Appends one frame or one physics step's inputs of the player's car.
  void addFrame(const Frame& f) { packed_.addFrame(f); }
  void addStep(const VehicleInput& in) { packed_.addStep(in); }
  size_t frameCount() const { return packed_.frameCount; }
  size_t stepCount() const { return packed_.stepCount; }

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

  // The whole file in one piece.
  std::string encode() const;
  // Empty on success; else what is wrong with the bytes (the caller names the file).
  std::string decode(const std::string& bytes);
  std::string decode(std::istream& in, uint64_t size);  // `size` bytes from where `in` stands

  // Reads or writes a file; an error message naming the file, or empty. Writing goes through
  // a temporary file renamed into place, so a crash never leaves half a replay.
  std::string load(const std::string& path);
  std::string save(const std::string& path) const;

 private:
  ReplayPacking packed_;
};

// A replay played from its file: checked whole when opened (every piece and sum, as
// ReplayFile::load does), then its frames and steps read a piece at a time as the race plays,
// so a long race is never held whole. A file changed under it while it plays simply ends early.
class ReplayStream {
 public:
  ReplayStream();
  ~ReplayStream();
  // Empty, or an error naming the file.
  std::string open(const std::string& path);

  ReplayFile::Setup setup;
  ReplayFile::Result result;
  size_t frameCount() const { return frameCount_; }
  size_t stepCount() const { return stepCount_; }

  // The frames or the steps in order, from the first; false past the last.
  bool nextFrame(ReplayFrame& out);
  bool nextStep(VehicleInput& out);
  size_t framesTaken() const;
  // Both from the first again.
  void rewind();

 private:
  struct Cursor;
  std::string path_;
  size_t frameCount_ = 0, stepCount_ = 0;
  std::unique_ptr<Cursor> frames_, steps_;
};

// Writes a replay as the race runs: the set-up at once, then a piece whenever the packed frames
// and steps reach `pieceBytes`, so the race is never held whole in memory. Everything goes to
// `path + ".part"`; only finish() renames it to `path`, so a crash or a race left unfinished
// never leaves half a replay under the real name. A write that fails is remembered and
// reported by finish(); the race goes on.
class ReplayWriter {
 public:
  static constexpr size_t kPieceBytes = 16 * 1024;  // about half a minute of racing

  ReplayWriter(std::string path, const ReplayFile::Setup& setup, size_t pieceBytes = kPieceBytes);
  ~ReplayWriter();  // a writer never finished removes its part file
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  void addFrame(const ReplayFrame& f);
  void addStep(const VehicleInput& in);
  size_t frameCount() const { return frames_; }
  size_t stepCount() const { return steps_; }

  // Writes what is left and the result, then renames the file into place. Empty, or an error
  // naming the file (the part file is then removed, an older file under the name untouched).
  std::string finish(const ReplayFile::Result& result);
  // After finish: the same replay under another name too (through its own part file).
  std::string copyTo(const std::string& path) const;
  const std::string& path() const { return path_; }

 private:
  void writePiece();
  void write(const std::string& bytes);
  void abandon();

  std::string path_, partPath_;
  size_t pieceBytes_;
  std::FILE* out_ = nullptr;
  uint64_t sum_;            // FNV-1a of every byte written so far
  ReplayPacking piece_;     // the frames and steps not yet written
  size_t frames_ = 0, steps_ = 0;
  std::string error_;       // the first write that failed
  bool finished_ = false;
};

}  // namespace lapline

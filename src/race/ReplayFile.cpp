#include "race/ReplayFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <utility>

#include "platform/core/Fnv1a.h"
#include "platform/system/FileBytes.h"
#include "platform/system/WriteFaults.h"
#include "platform/system/PackedBytes.h"

namespace lapline {
namespace {

constexpr char kMagic[] = "LAPLINE-REPLAY";
constexpr size_t kMagicLength = sizeof kMagic - 1;
// Far beyond any race (an hour of frames at 1000 fps), so a damaged count cannot ask for
// gigabytes: the most runs, and the most frames or steps the runs may add up to.
constexpr uint32_t kMostEntries = 4'000'000;

// A frame: a tag (bit 0 the real duration changed, bit 1 the game duration, bit 2 the step
// count, bits 3-4 the events), then each change in that order: durations as zigzag varints of
// the difference, the step count as a byte.
constexpr uint8_t kRealMoved = 1, kGameMoved = 2, kStepsMoved = 4, kEventShift = 3;
constexpr uint8_t kFrameTagBits = kRealMoved | kGameMoved | kStepsMoved | (3u << kEventShift);
// A step: a tag with bit i set when input field i (gas, brake, steer, handbrake, boost) moved,
// then the moved fields' 4 bytes each.
constexpr int kInputFields = 5;

float* fieldsOf(VehicleInput& in) { return &in.gas; }
const float* fieldsOf(const VehicleInput& in) { return &in.gas; }
static_assert(sizeof(VehicleInput) == kInputFields * sizeof(float));

void putVarint(std::string& out, int64_t v) {
  uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
  while (z >= 0x80) {
    out.push_back(static_cast<char>(z | 0x80));
    z >>= 7;
  }
  out.push_back(static_cast<char>(z));
}

bool getVarint(const std::string& in, size_t& pos, int64_t& v) {
  uint64_t z = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= in.size()) return false;
    const uint8_t b = static_cast<uint8_t>(in[pos++]);
    z |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) {
      v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
      return true;
    }
  }
  return false;
}

constexpr uint64_t kFnvStart = kFnv1aStart;

// The sum carried on over bytes [from, to) of `bytes`.
uint64_t fnv1aRange(uint64_t h, const std::string& bytes, size_t from, size_t to) {
  return fnv1a(h, bytes.data() + from, to - from);
}

// What a piece of the file is, its first byte.
enum PieceKind : uint8_t { kRacePiece = 1, kResultPiece = 2 };

// Builds bytes of the file; `seal` appends the sum of everything the file holds up to there
// (`sum` carries it over what was already written and taken away).
class Writer {
 public:
  explicit Writer(uint64_t sum = kFnvStart) : sum(sum) {}
  template <class T>
  void put(T v) {
    appendPacked(out, v);
  }
  void text(const std::string& s) {
    put(static_cast<uint32_t>(s.size()));
    out += s;
  }
  void seal() {
    sum = fnv1aRange(sum, out, sealed_, out.size());
    put(sum);
    sum = fnv1aRange(sum, out, out.size() - sizeof(uint64_t), out.size());
    sealed_ = out.size();
  }
  // Hands the bytes over (to a file), keeping the sum.
  std::string take() {
    sealed_ = 0;
    return std::exchange(out, {});
  }
  std::string out;
  uint64_t sum;

 private:
  size_t sealed_ = 0;
};

void putSetup(Writer& w, const ReplayFile::Setup& s) {
  w.out.append(kMagic, kMagicLength);
  w.put(ReplayFile::kFormat);
  w.put(s.track);
  w.put(s.laps);
  w.text(s.mode);
  w.put(s.car);
  w.put(s.color);
  w.put(static_cast<uint8_t>(s.pole));
  w.put(s.firstRace);
  w.put(s.difficulty);
  w.text(s.version);
  w.seal();
}

void putPiece(Writer& w, const ReplayPacking& p) {
  w.put(kRacePiece);
  w.put(p.frameCount);
  w.text(p.frameBytes);
  w.put(p.stepCount);
  w.text(p.stepBytes);
  w.seal();
}

void putResult(Writer& w, const ReplayFile::Result& r) {
  w.put(kResultPiece);
  w.put(static_cast<uint8_t>(r.ended));
  w.put(static_cast<uint8_t>(r.won));
  w.put(static_cast<uint32_t>(r.playerLaps.size()));
  for (int32_t l : r.playerLaps) w.put(l);
  w.put(static_cast<uint32_t>(r.finishSteps.size()));
  for (int32_t f : r.finishSteps) w.put(f);
  w.seal();
}

// Reads the file's bytes in order from a stream of `size` bytes, keeping the running sum.
class Reader {
 public:
  Reader(std::istream& in, uint64_t size) : in_(in), size_(size) {}
  bool bytes(char* out, size_t n) {
    if (size_ - pos < n || !in_.read(out, static_cast<std::streamsize>(n))) return false;
    sum_ = fnv1a(sum_, out, n);
    pos += n;
    return true;
  }
  template <class T>
  bool get(T& v) {
    char b[sizeof(T)];
    if (!bytes(b, sizeof b)) return false;
    std::memcpy(&v, b, sizeof(T));
    return true;
  }
  // A length-prefixed text of at most `most` bytes into `s`.
  bool text(std::string& s, uint64_t most) {
    uint32_t n = 0;
    if (!get(n) || n > most || size_ - pos < n) return false;
    s.resize(n);
    return bytes(s.data(), n);
  }
  bool count(uint32_t& n) { return get(n) && n <= kMostEntries; }
  // Reads the sum written here: false when the bytes end first; `matches` whether it is the
  // sum of every byte before it.
  bool seal(bool& matches) {
    const uint64_t before = sum_;
    uint64_t want = 0;
    if (!get(want)) return false;
    matches = want == before;
    return true;
  }
  bool atEnd() const { return pos == size_; }
  uint64_t pos = 0;

 private:
  std::istream& in_;
  uint64_t size_;
  uint64_t sum_ = kFnvStart;
};

// A stream over a string's bytes, without a copy of them.
class StringSource : public std::streambuf {
 public:
  explicit StringSource(const std::string& s) {
    char* p = const_cast<char*>(s.data());
    setg(p, p, p + s.size());
  }
};

// The next record of packed frame or step bytes at `pos`, against the one before (`last`,
// which it becomes); false when the bytes there do not hold a whole one.
bool readFrame(const std::string& b, size_t& pos, ReplayFrame& last) {
  if (pos >= b.size()) return false;
  const uint8_t tag = static_cast<uint8_t>(b[pos++]);
  if (tag & ~kFrameTagBits) return false;
  ReplayFrame f = last;
  int64_t d = 0;
  if (tag & kRealMoved) {
    if (!getVarint(b, pos, d)) return false;
    f.realUs = static_cast<int64_t>(static_cast<uint64_t>(f.realUs) + static_cast<uint64_t>(d));
  }
  if (tag & kGameMoved) {
    if (!getVarint(b, pos, d)) return false;
    f.gameUs = static_cast<int64_t>(static_cast<uint64_t>(f.gameUs) + static_cast<uint64_t>(d));
  }
  if (tag & kStepsMoved) {
    if (pos >= b.size()) return false;
    f.steps = static_cast<uint8_t>(b[pos++]);
  }
  f.events = static_cast<uint8_t>((tag >> kEventShift) & 3u);
  last = f;
  return true;
}

bool readStep(const std::string& b, size_t& pos, VehicleInput& last) {
  if (pos >= b.size()) return false;
  const uint8_t tag = static_cast<uint8_t>(b[pos++]);
  if (tag >> kInputFields) return false;
  VehicleInput in = last;
  for (int i = 0; i < kInputFields; ++i) {
    if (!(tag & (1u << i))) continue;
    if (b.size() - pos < sizeof(float)) return false;
    std::memcpy(fieldsOf(in) + i, b.data() + pos, sizeof(float));
    pos += sizeof(float);
  }
  last = in;
  return true;
}

// Whether packed bytes hold exactly `count` whole records, nothing more.
template <class Record, class Read>
bool holdsExactly(const std::string& b, uint32_t count, Read read) {
  size_t pos = 0;
  Record last{};
  for (uint32_t i = 0; i < count; ++i)
    if (!read(b, pos, last)) return false;
  return pos == b.size();
}

const char kCutShort[] = "cut short";
const char kBadSum[] = "damaged or cut short (its check sum does not match)";
const char kBadContents[] = "damaged (its contents do not add up)";

// Reads a file a piece at a time: the set-up, each piece of frames and steps (every record of
// a piece whole, every sum checked), then the result and the file's end.
class PieceReader {
 public:
  PieceReader(std::istream& in, uint64_t size) : r_(in, size) {}

  // Empty, or what is wrong.
  std::string setup(ReplayFile::Setup& s) {
    char magic[kMagicLength];
    if (!r_.bytes(magic, kMagicLength) || std::memcmp(magic, kMagic, kMagicLength) != 0) return "not a Lapline replay";
    uint16_t format = 0;
    if (!r_.get(format)) return kCutShort;
    const bool withDifficulty = format >= ReplayFile::kFormatBeforeVersion;
    const bool withVersion = format == ReplayFile::kFormat;
    if (format < ReplayFile::kFormatBeforeDifficulty || format > ReplayFile::kFormat)
      return "written in replay format " + std::to_string(format) + ", this build reads format " +
             std::to_string(ReplayFile::kFormat);
    uint8_t pole = 0;
    bool matches = false;
    s.difficulty = 3;  // hard: the tracks' own strength
    s.version.clear();
    if (!(r_.get(s.track) && r_.get(s.laps) && r_.text(s.mode, 16) && r_.get(s.car) && r_.get(s.color) &&
          r_.get(pole) && r_.get(s.firstRace) && (!withDifficulty || r_.get(s.difficulty)) &&
          (!withVersion || r_.text(s.version, 64)) && r_.seal(matches)))
      return kCutShort;
    if (!matches) return kBadSum;
    s.pole = pole != 0;
    return {};
  }

  enum Got { kPiece, kResult, kBad };
  // The next piece's frames and steps into `p` (replacing what it held), or the result into
  // `result`; kBad with `error` set when the file goes wrong there.
  Got next(ReplayPacking& p, ReplayFile::Result& result) {
    ++piece_;
    uint8_t kind = 0;
    if (!r_.get(kind)) return bad("cut short (it ends before the race's result)");
    auto cutInPiece = [this] { return bad("cut short (in part " + std::to_string(piece_) + ")"); };
    bool matches = false;
    if (kind == kRacePiece) {
      if (!(r_.count(p.frameCount) && r_.text(p.frameBytes, kMostEntries * 22ull) && r_.count(p.stepCount) &&
            r_.text(p.stepBytes, kMostEntries * 21ull) && r_.seal(matches)))
        return cutInPiece();
      if (!matches) return bad(kBadSum);
      if (!holdsExactly<ReplayFrame>(p.frameBytes, p.frameCount, readFrame) ||
          !holdsExactly<VehicleInput>(p.stepBytes, p.stepCount, readStep))
        return bad(kBadContents);
      return kPiece;
    }
    if (kind != kResultPiece) return bad(kBadContents);
    ReplayFile::Result got;
    uint8_t ended = 0, won = 0;
    uint32_t n = 0;
    bool ok = r_.get(ended) && r_.get(won) && r_.count(n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r_.get(got.playerLaps.emplace_back());
    ok = ok && r_.count(n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r_.get(got.finishSteps.emplace_back());
    if (!ok || !r_.seal(matches)) return cutInPiece();
    if (!matches) return bad(kBadSum);
    if (!r_.atEnd()) return bad("damaged (bytes after its end)");
    got.ended = ended != 0;
    got.won = won != 0;
    result = std::move(got);
    return kResult;
  }
  std::string error;

 private:
  Got bad(std::string what) {
    error = std::move(what);
    return kBad;
  }
  Reader r_;
  int piece_ = 0;
};

// What a whole file's set-up must hold beyond its bytes adding up.
std::string checkSetup(const ReplayFile::Setup& s) {
  if (s.mode != "season" && s.mode != "pvp" && s.mode != "knockout") return "damaged (unknown race mode '" + s.mode + "')";
  if (s.track < 1 || s.laps < 1) return "damaged (no track or lap count)";
  if (s.car < 0) return "damaged (no car)";
  return {};
}

}  // namespace

void ReplayPacking::addFrame(const ReplayFrame& f) {
  uint8_t tag = static_cast<uint8_t>((f.events & 3u) << kEventShift);
  if (f.realUs != lastFrame.realUs) tag |= kRealMoved;
  if (f.gameUs != lastFrame.gameUs) tag |= kGameMoved;
  if (f.steps != lastFrame.steps) tag |= kStepsMoved;
  frameBytes.push_back(static_cast<char>(tag));
  // Wrapping differences: any two durations give a difference that adds back exactly.
  if (tag & kRealMoved) putVarint(frameBytes, static_cast<int64_t>(static_cast<uint64_t>(f.realUs) - static_cast<uint64_t>(lastFrame.realUs)));
  if (tag & kGameMoved) putVarint(frameBytes, static_cast<int64_t>(static_cast<uint64_t>(f.gameUs) - static_cast<uint64_t>(lastFrame.gameUs)));
  if (tag & kStepsMoved) frameBytes.push_back(static_cast<char>(f.steps));
  lastFrame = f;
  lastFrame.events &= 3u;
  ++frameCount;
}

void ReplayPacking::addStep(const VehicleInput& in) {
  uint8_t tag = 0;
  for (int i = 0; i < kInputFields; ++i)
    if (std::memcmp(fieldsOf(in) + i, fieldsOf(lastStep) + i, sizeof(float)) != 0) tag |= 1u << i;
  stepBytes.push_back(static_cast<char>(tag));
  for (int i = 0; i < kInputFields; ++i)
    if (tag & (1u << i)) stepBytes.append(reinterpret_cast<const char*>(fieldsOf(in) + i), sizeof(float));
  lastStep = in;
  ++stepCount;
}

void ReplayPacking::startPiece() {
  frameBytes.clear();
  stepBytes.clear();
  frameCount = stepCount = 0;
}

bool ReplayFile::FrameReader::next(const ReplayFile& file, Frame& out) {
  if (taken_ >= file.packed_.frameCount || !readFrame(file.packed_.frameBytes, pos_, last_)) return false;
  out = last_;
  ++taken_;
  return true;
}

bool ReplayFile::StepReader::next(const ReplayFile& file, VehicleInput& out) {
  if (taken_ >= file.packed_.stepCount || !readStep(file.packed_.stepBytes, pos_, last_)) return false;
  out = last_;
  ++taken_;
  return true;
}

std::vector<ReplayFile::Frame> ReplayFile::allFrames() const {
  std::vector<Frame> out;
  FrameReader r;
  for (Frame f; r.next(*this, f);) out.push_back(f);
  return out;
}

std::vector<VehicleInput> ReplayFile::allSteps() const {
  std::vector<VehicleInput> out;
  StepReader r;
  for (VehicleInput in; r.next(*this, in);) out.push_back(in);
  return out;
}

std::string ReplayFile::encode() const {
  Writer w;
  // One allocation: the packed frames and steps are nearly all of it.
  w.out.reserve(packed_.frameBytes.size() + packed_.stepBytes.size() + setup.mode.size() +
                4 * (result.playerLaps.size() + result.finishSteps.size()) + 128);
  putSetup(w, setup);
  putPiece(w, packed_);
  putResult(w, result);
  return std::move(w.out);
}

std::string ReplayFile::decode(const std::string& bytes) {
  StringSource source(bytes);
  std::istream in(&source);
  return decode(in, bytes.size());
}

std::string ReplayFile::decode(std::istream& in, uint64_t size) {
  PieceReader pieces(in, size);
  ReplayFile f;
  if (std::string err = pieces.setup(f.setup); !err.empty()) return err;
  ReplayPacking piece;
  uint64_t frames = 0, steps = 0;
  for (;;) {
    const PieceReader::Got got = pieces.next(piece, f.result);
    if (got == PieceReader::kBad) return pieces.error;
    if (got == PieceReader::kResult) break;
    frames += piece.frameCount;
    steps += piece.stepCount;
    if (frames > kMostEntries || steps > kMostEntries) return kBadContents;
    f.packed_.frameBytes += piece.frameBytes;
    f.packed_.stepBytes += piece.stepBytes;
  }
  if (std::string err = checkSetup(f.setup); !err.empty()) return err;
  f.packed_.frameCount = static_cast<uint32_t>(frames);
  f.packed_.stepCount = static_cast<uint32_t>(steps);
  // The last frame and step, for frames and steps added after these.
  for (FrameReader r; r.next(f, f.packed_.lastFrame);) {}
  for (StepReader r; r.next(f, f.packed_.lastStep);) {}
  *this = std::move(f);
  return {};
}

namespace {

// The largest file the format allows: every frame and step at its longest packing, with room
// for the pieces' headers.
constexpr uint64_t kMostBytes = kMostEntries * (22ull + 21ull) + (16u << 20);

// Opens `path` for reading from its start; its size, or −1 when it cannot be read (`why` says
// why a file that is there is not read: a folder, a pipe, a device, past the format's largest).
int64_t openForReading(std::ifstream& in, const std::string& path, std::string* why = nullptr) {
  if (std::string refused = FileBytes::checkRegular(path, kMostBytes); !refused.empty()) {
    if (why) *why = refused;
    return -1;
  }
  in.open(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  return size >= 0 && in.seekg(0) ? size : -1;
}

}  // namespace

std::string ReplayFile::load(const std::string& path) {
  std::ifstream in;
  std::string why;
  const int64_t size = openForReading(in, path, &why);
  if (size < 0) return "cannot read the replay " + path + (why.empty() ? "" : ": " + why);
  if (std::string err = decode(in, static_cast<uint64_t>(size)); !err.empty()) return "the replay " + path + " is " + err;
  return {};
}

// One way through the file, frames or steps, a piece at a time.
struct ReplayStream::Cursor {
  std::ifstream in;
  std::optional<PieceReader> pieces;
  ReplayPacking piece;
  size_t pos = 0;
  bool done = false;
  size_t taken = 0;
  ReplayFrame lastFrame;
  VehicleInput lastStep;

  explicit Cursor(const std::string& path) {
    const int64_t size = openForReading(in, path);
    ReplayFile::Setup setup;
    if (size < 0 || !pieces.emplace(in, static_cast<uint64_t>(size)).setup(setup).empty()) done = true;
  }
  // The packed bytes of this way (frames or steps) with a record at `pos`, the next piece read
  // when this one is used up; null at the end.
  const std::string* bytes(bool frames) {
    for (;;) {
      const std::string& b = frames ? piece.frameBytes : piece.stepBytes;
      if (pos < b.size()) return &b;
      ReplayFile::Result result;
      if (done || pieces->next(piece, result) != PieceReader::kPiece) {
        done = true;
        return nullptr;
      }
      pos = 0;
    }
  }
};

ReplayStream::ReplayStream() = default;
ReplayStream::~ReplayStream() = default;

std::string ReplayStream::open(const std::string& path) {
  std::ifstream in;
  std::string why;
  const int64_t size = openForReading(in, path, &why);
  if (size < 0) return "cannot read the replay " + path + (why.empty() ? "" : ": " + why);
  PieceReader pieces(in, static_cast<uint64_t>(size));
  std::string err = pieces.setup(setup);
  ReplayPacking piece;
  uint64_t frames = 0, steps = 0;
  for (PieceReader::Got got = PieceReader::kPiece; err.empty() && got == PieceReader::kPiece;) {
    got = pieces.next(piece, result);
    if (got == PieceReader::kBad) err = pieces.error;
    frames += piece.frameCount;
    steps += piece.stepCount;
    piece.startPiece();
  }
  if (err.empty() && (frames > kMostEntries || steps > kMostEntries)) err = kBadContents;
  if (err.empty()) err = checkSetup(setup);
  if (!err.empty()) return "the replay " + path + " is " + err;
  path_ = path;
  frameCount_ = frames;
  stepCount_ = steps;
  rewind();
  return {};
}

void ReplayStream::rewind() {
  frames_.reset();
  steps_.reset();
}

bool ReplayStream::nextFrame(ReplayFrame& out) {
  if (!frames_) frames_ = std::make_unique<Cursor>(path_);
  Cursor& c = *frames_;
  const std::string* b = c.taken < frameCount_ ? c.bytes(true) : nullptr;
  if (!b || !readFrame(*b, c.pos, c.lastFrame)) return false;
  out = c.lastFrame;
  ++c.taken;
  return true;
}

bool ReplayStream::nextStep(VehicleInput& out) {
  if (!steps_) steps_ = std::make_unique<Cursor>(path_);
  Cursor& c = *steps_;
  const std::string* b = c.taken < stepCount_ ? c.bytes(false) : nullptr;
  if (!b || !readStep(*b, c.pos, c.lastStep)) return false;
  out = c.lastStep;
  ++c.taken;
  return true;
}

size_t ReplayStream::framesTaken() const { return frames_ ? frames_->taken : 0; }

std::string ReplayFile::save(const std::string& path) const {
  const std::string err = FileBytes::writeReplacing(path, encode());
  return err.empty() ? err : "the replay: " + err;
}

ReplayWriter::ReplayWriter(std::string path, const ReplayFile::Setup& setup, size_t pieceBytes)
    : path_(std::move(path)), partPath_(path_ + ".part"), pieceBytes_(std::max<size_t>(pieceBytes, 1)) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  out_ = std::fopen(partPath_.c_str(), "wb");
  if (!out_) error_ = "cannot write " + path_;
  Writer w;
  putSetup(w, setup);
  sum_ = w.sum;
  write(w.out);
}

ReplayWriter::~ReplayWriter() {
  if (!finished_) abandon();
}

void ReplayWriter::abandon() {
  if (out_) std::fclose(out_);
  out_ = nullptr;
  std::error_code ec;
  std::filesystem::remove(partPath_, ec);
}

void ReplayWriter::write(const std::string& bytes) {
  if (out_ && error_.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
    error_ = "cannot write " + path_;
}

void ReplayWriter::addFrame(const ReplayFrame& f) {
  piece_.addFrame(f);
  ++frames_;
  if (piece_.frameBytes.size() + piece_.stepBytes.size() >= pieceBytes_) writePiece();
}

void ReplayWriter::addStep(const VehicleInput& in) {
  piece_.addStep(in);
  ++steps_;
  if (piece_.frameBytes.size() + piece_.stepBytes.size() >= pieceBytes_) writePiece();
}

void ReplayWriter::writePiece() {
  Writer w(sum_);
  w.out.reserve(piece_.frameBytes.size() + piece_.stepBytes.size() + 32);
  putPiece(w, piece_);
  sum_ = w.sum;
  write(w.out);
  piece_.startPiece();
}

std::string ReplayWriter::finish(const ReplayFile::Result& result) {
  if (finished_) return {};
  if (piece_.frameCount || piece_.stepCount) writePiece();
  Writer w(sum_);
  putResult(w, result);
  write(w.out);
  if (out_ && std::fclose(out_) != 0 && error_.empty()) error_ = "cannot write " + path_;
  out_ = nullptr;
  if (error_.empty() && !WriteFaults::proceed()) error_ = "cannot write " + path_ + " (an injected write fault)";
  if (error_.empty()) {
    std::error_code ec;
    std::filesystem::rename(partPath_, path_, ec);
    if (ec) error_ = "cannot write " + path_ + ": " + ec.message();
  }
  if (!error_.empty()) {
    abandon();
    return "the replay: " + error_;
  }
  finished_ = true;
  return {};
}

std::string ReplayWriter::copyTo(const std::string& path) const {
  if (!finished_) return "the replay: " + path_ + " is not written yet";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string part = path + ".part";
  std::filesystem::copy_file(path_, part, std::filesystem::copy_options::overwrite_existing, ec);
  const bool injected = !ec && !WriteFaults::proceed();
  if (!ec && !injected) std::filesystem::rename(part, path, ec);
  if (!ec && !injected) return {};
  std::filesystem::remove(part, ec);
  return "the replay: cannot write " + path + (injected ? " (an injected write fault)" : "");
}

}  // namespace lapline

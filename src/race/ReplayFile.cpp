#include "race/ReplayFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/system/FileBytes.h"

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

constexpr uint64_t kFnvStart = 14695981039346656037ull;

// FNV-1a carried on from `h` over bytes [from, to).
uint64_t fnv1a(uint64_t h, const std::string& bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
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
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
  }
  void text(const std::string& s) {
    put(static_cast<uint32_t>(s.size()));
    out += s;
  }
  void seal() {
    sum = fnv1a(sum, out, sealed_, out.size());
    put(sum);
    sum = fnv1a(sum, out, out.size() - sizeof(uint64_t), out.size());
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

class Reader {
 public:
  explicit Reader(const std::string& b) : bytes(b) {}
  template <class T>
  bool get(T& v) {
    if (bytes.size() - pos < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  // Appends a length-prefixed text of at most `most` bytes to `s`.
  bool text(std::string& s, uint64_t most) {
    uint32_t n = 0;
    if (!get(n) || n > most || bytes.size() - pos < n) return false;
    s.append(bytes, pos, n);
    pos += n;
    return true;
  }
  bool count(uint32_t& n) { return get(n) && n <= kMostEntries; }
  // Reads the sum written here: false when the bytes end first; `matches` whether it is the
  // sum of every byte before it.
  bool seal(bool& matches) {
    const uint64_t before = fnv1a(sum_, bytes, checked_, pos);
    uint64_t want = 0;
    if (!get(want)) return false;
    matches = want == before;
    sum_ = fnv1a(before, bytes, pos - sizeof want, pos);
    checked_ = pos;
    return true;
  }
  const std::string& bytes;
  size_t pos = 0;

 private:
  uint64_t sum_ = kFnvStart;
  size_t checked_ = 0;
};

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
  const std::string& b = file.packed_.frameBytes;
  if (taken_ >= file.packed_.frameCount || pos_ >= b.size()) return false;
  const uint8_t tag = static_cast<uint8_t>(b[pos_++]);
  if (tag & ~kFrameTagBits) return false;
  Frame f = last_;
  int64_t d = 0;
  if (tag & kRealMoved) {
    if (!getVarint(b, pos_, d)) return false;
    f.realUs = static_cast<int64_t>(static_cast<uint64_t>(f.realUs) + static_cast<uint64_t>(d));
  }
  if (tag & kGameMoved) {
    if (!getVarint(b, pos_, d)) return false;
    f.gameUs = static_cast<int64_t>(static_cast<uint64_t>(f.gameUs) + static_cast<uint64_t>(d));
  }
  if (tag & kStepsMoved) {
    if (pos_ >= b.size()) return false;
    f.steps = static_cast<uint8_t>(b[pos_++]);
  }
  f.events = static_cast<uint8_t>((tag >> kEventShift) & 3u);
  last_ = out = f;
  ++taken_;
  return true;
}

bool ReplayFile::StepReader::next(const ReplayFile& file, VehicleInput& out) {
  const std::string& b = file.packed_.stepBytes;
  if (taken_ >= file.packed_.stepCount || pos_ >= b.size()) return false;
  const uint8_t tag = static_cast<uint8_t>(b[pos_++]);
  if (tag >> kInputFields) return false;
  VehicleInput in = last_;
  for (int i = 0; i < kInputFields; ++i) {
    if (!(tag & (1u << i))) continue;
    if (b.size() - pos_ < sizeof(float)) return false;
    std::memcpy(fieldsOf(in) + i, b.data() + pos_, sizeof(float));
    pos_ += sizeof(float);
  }
  last_ = out = in;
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
  if (bytes.size() < kMagicLength || bytes.compare(0, kMagicLength, kMagic) != 0) return "not a Lapline replay";
  Reader r(bytes);
  r.pos = kMagicLength;
  uint16_t format = 0;
  if (!r.get(format)) return "cut short";
  if (format != kFormat)
    return "written in replay format " + std::to_string(format) + ", this build reads format " + std::to_string(kFormat);
  const std::string cutShort = "cut short";
  const std::string badSum = "damaged or cut short (its check sum does not match)";
  const std::string badContents = "damaged (its contents do not add up)";
  ReplayFile f;
  uint8_t pole = 0, ended = 0, won = 0;
  bool matches = false;
  if (!(r.get(f.setup.track) && r.get(f.setup.laps) && r.text(f.setup.mode, 16) && r.get(f.setup.car) &&
        r.get(f.setup.color) && r.get(pole) && r.get(f.setup.firstRace) && r.seal(matches)))
    return cutShort;
  if (!matches) return badSum;
  // The pieces as the race went, then the result; every piece whole and sealed.
  uint64_t frames = 0, steps = 0;
  for (int piece = 1;; ++piece) {
    uint8_t kind = 0;
    if (!r.get(kind)) return cutShort + " (it ends before the race's result)";
    const std::string inPiece = cutShort + " (in part " + std::to_string(piece) + ")";
    if (kind == kRacePiece) {
      uint32_t n = 0, m = 0;
      if (!(r.count(n) && r.text(f.packed_.frameBytes, kMostEntries * 22ull) && r.count(m) &&
            r.text(f.packed_.stepBytes, kMostEntries * 21ull) && r.seal(matches)))
        return inPiece;
      if (!matches) return badSum;
      frames += n;
      steps += m;
      if (frames > kMostEntries || steps > kMostEntries) return badContents;
      continue;
    }
    if (kind != kResultPiece) return badContents;
    uint32_t n = 0;
    bool ok = r.get(ended) && r.get(won) && r.count(n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r.get(f.result.playerLaps.emplace_back());
    ok = ok && r.count(n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r.get(f.result.finishSteps.emplace_back());
    if (!ok || !r.seal(matches)) return inPiece;
    if (!matches) return badSum;
    if (r.pos != bytes.size()) return "damaged (bytes after its end)";
    break;
  }
  f.packed_.frameCount = static_cast<uint32_t>(frames);
  f.packed_.stepCount = static_cast<uint32_t>(steps);
  // The packed frames and steps must read back whole: every record, and nothing after.
  FrameReader fr;
  Frame frame;
  while (fr.next(f, frame)) {}
  StepReader sr;
  VehicleInput in;
  size_t stepsRead = 0;
  while (sr.next(f, in)) ++stepsRead;
  if (fr.taken() != frames || fr.pos() != f.packed_.frameBytes.size() || stepsRead != steps ||
      sr.pos() != f.packed_.stepBytes.size())
    return badContents;
  f.packed_.lastFrame = frame;
  f.packed_.lastStep = in;
  f.setup.pole = pole != 0;
  f.result.ended = ended != 0;
  f.result.won = won != 0;
  if (f.setup.mode != "season" && f.setup.mode != "pvp" && f.setup.mode != "knockout")
    return "damaged (unknown race mode '" + f.setup.mode + "')";
  if (f.setup.track < 1 || f.setup.laps < 1) return "damaged (no track or lap count)";
  *this = std::move(f);
  return {};
}

std::string ReplayFile::load(const std::string& path) {
  const std::optional<std::string> bytes = FileBytes::read(path);
  if (!bytes) return "cannot read the replay " + path;
  if (std::string err = decode(*bytes); !err.empty()) return "the replay " + path + " is " + err;
  return {};
}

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
  if (!ec) std::filesystem::rename(part, path, ec);
  if (!ec) return {};
  std::filesystem::remove(part, ec);
  return "the replay: cannot write " + path;
}

}  // namespace lapline

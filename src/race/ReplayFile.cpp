#include "race/ReplayFile.h"

#include <cstring>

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

uint64_t fnv1a(const std::string& bytes, size_t n) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

class Writer {
 public:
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
  std::string out;
};

class Reader {
 public:
  explicit Reader(const std::string& b, size_t end) : bytes(b), end_(end) {}
  template <class T>
  bool get(T& v) {
    if (end_ - pos < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  bool text(std::string& s, uint32_t most) {
    uint32_t n = 0;
    if (!get(n) || n > most || end_ - pos < n) return false;
    s.assign(bytes, pos, n);
    pos += n;
    return true;
  }
  bool count(uint32_t& n) { return get(n) && n <= kMostEntries; }
  const std::string& bytes;
  size_t pos = 0;
  size_t end_;
};

}  // namespace

void ReplayFile::addFrame(const Frame& f) {
  uint8_t tag = static_cast<uint8_t>((f.events & 3u) << kEventShift);
  if (f.realUs != lastFrame_.realUs) tag |= kRealMoved;
  if (f.gameUs != lastFrame_.gameUs) tag |= kGameMoved;
  if (f.steps != lastFrame_.steps) tag |= kStepsMoved;
  frameBytes_.push_back(static_cast<char>(tag));
  // Wrapping differences: any two durations give a difference that adds back exactly.
  if (tag & kRealMoved) putVarint(frameBytes_, static_cast<int64_t>(static_cast<uint64_t>(f.realUs) - static_cast<uint64_t>(lastFrame_.realUs)));
  if (tag & kGameMoved) putVarint(frameBytes_, static_cast<int64_t>(static_cast<uint64_t>(f.gameUs) - static_cast<uint64_t>(lastFrame_.gameUs)));
  if (tag & kStepsMoved) frameBytes_.push_back(static_cast<char>(f.steps));
  lastFrame_ = f;
  lastFrame_.events &= 3u;
  ++frameCount_;
}

void ReplayFile::addStep(const VehicleInput& in) {
  uint8_t tag = 0;
  for (int i = 0; i < kInputFields; ++i)
    if (std::memcmp(fieldsOf(in) + i, fieldsOf(lastStep_) + i, sizeof(float)) != 0) tag |= 1u << i;
  stepBytes_.push_back(static_cast<char>(tag));
  for (int i = 0; i < kInputFields; ++i)
    if (tag & (1u << i)) stepBytes_.append(reinterpret_cast<const char*>(fieldsOf(in) + i), sizeof(float));
  lastStep_ = in;
  ++stepCount_;
}

bool ReplayFile::FrameReader::next(const ReplayFile& file, Frame& out) {
  const std::string& b = file.frameBytes_;
  if (taken_ >= file.frameCount_ || pos_ >= b.size()) return false;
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
  const std::string& b = file.stepBytes_;
  if (taken_ >= file.stepCount_ || pos_ >= b.size()) return false;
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
  w.out.reserve(frameBytes_.size() + stepBytes_.size() + setup.mode.size() +
                4 * (result.playerLaps.size() + result.finishSteps.size()) + 128);
  w.out.append(kMagic, kMagicLength);
  w.put(kFormat);
  w.put(setup.track);
  w.put(setup.laps);
  w.text(setup.mode);
  w.put(setup.car);
  w.put(setup.color);
  w.put(static_cast<uint8_t>(setup.pole));
  w.put(setup.firstRace);
  w.put(frameCount_);
  w.text(frameBytes_);
  w.put(stepCount_);
  w.text(stepBytes_);
  w.put(static_cast<uint8_t>(result.ended));
  w.put(static_cast<uint8_t>(result.won));
  w.put(static_cast<uint32_t>(result.playerLaps.size()));
  for (int32_t l : result.playerLaps) w.put(l);
  w.put(static_cast<uint32_t>(result.finishSteps.size()));
  for (int32_t f : result.finishSteps) w.put(f);
  w.put(fnv1a(w.out, w.out.size()));
  return std::move(w.out);
}

std::string ReplayFile::decode(const std::string& bytes) {
  if (bytes.size() < kMagicLength || bytes.compare(0, kMagicLength, kMagic) != 0) return "not a Lapline replay";
  if (bytes.size() < kMagicLength + sizeof(uint16_t) + sizeof(uint64_t)) return "cut short";
  const size_t body = bytes.size() - sizeof(uint64_t);
  uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + body, sizeof sum);
  Reader r(bytes, body);
  r.pos = kMagicLength;
  uint16_t format = 0;
  r.get(format);
  if (format != kFormat)
    return "written in replay format " + std::to_string(format) + ", this build reads format " + std::to_string(kFormat);
  if (fnv1a(bytes, body) != sum) return "damaged or cut short (its check sum does not match)";
  ReplayFile f;
  uint8_t pole = 0, ended = 0, won = 0;
  uint32_t n = 0;
  bool ok = r.get(f.setup.track) && r.get(f.setup.laps) && r.text(f.setup.mode, 16) && r.get(f.setup.car) &&
            r.get(f.setup.color) && r.get(pole) && r.get(f.setup.firstRace) && r.count(n);
  ok = ok && r.text(f.frameBytes_, kMostEntries * 22u);
  f.frameCount_ = n;
  ok = ok && r.count(f.stepCount_) && r.text(f.stepBytes_, kMostEntries * 21u);
  // The packed frames and steps must read back whole: every record, and nothing after.
  if (ok) {
    FrameReader fr;
    Frame frame;
    while (fr.next(f, frame)) {}
    StepReader sr;
    VehicleInput in;
    size_t steps = 0;
    while (sr.next(f, in)) ++steps;
    ok = fr.taken() == f.frameCount_ && fr.pos() == f.frameBytes_.size() && steps == f.stepCount_ &&
         sr.pos() == f.stepBytes_.size();
    f.lastFrame_ = frame;
    f.lastStep_ = in;
  }
  ok = ok && r.get(ended) && r.get(won) && r.count(n);
  for (uint32_t i = 0; ok && i < n; ++i) ok = r.get(f.result.playerLaps.emplace_back());
  ok = ok && r.count(n);
  for (uint32_t i = 0; ok && i < n; ++i) ok = r.get(f.result.finishSteps.emplace_back());
  if (!ok || r.pos != body) return "damaged (its contents do not add up)";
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

}  // namespace lapline

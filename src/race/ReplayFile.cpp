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

bool sameInput(const VehicleInput& a, const VehicleInput& b) {
  return std::memcmp(&a.gas, &b.gas, sizeof(float)) == 0 && std::memcmp(&a.brake, &b.brake, sizeof(float)) == 0 &&
         std::memcmp(&a.steer, &b.steer, sizeof(float)) == 0 &&
         std::memcmp(&a.handbrake, &b.handbrake, sizeof(float)) == 0 &&
         std::memcmp(&a.boost, &b.boost, sizeof(float)) == 0;
}

template <class Run>
size_t spelledOut(const std::vector<Run>& runs) {
  size_t n = 0;
  for (const Run& r : runs) n += r.count;
  return n;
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

bool ReplayFile::Frame::sameAs(const Frame& o) const {
  return realUs == o.realUs && gameUs == o.gameUs && steps == o.steps && events == o.events;
}

void ReplayFile::addFrame(const Frame& f) {
  if (!frames.empty() && frames.back().sameAs(f) && frames.back().count < kMostEntries) frames.back().count += f.count;
  else frames.push_back(f);
}

void ReplayFile::addStep(const VehicleInput& in) {
  if (!steps.empty() && sameInput(steps.back(), in) && steps.back().count < kMostEntries) ++steps.back().count;
  else steps.push_back({in, 1});
}

size_t ReplayFile::frameCount() const { return spelledOut(frames); }
size_t ReplayFile::stepCount() const { return spelledOut(steps); }

std::string ReplayFile::encode() const {
  Writer w;
  w.out.append(kMagic, kMagicLength);
  w.put(kFormat);
  w.put(setup.track);
  w.put(setup.laps);
  w.text(setup.mode);
  w.put(setup.car);
  w.put(setup.color);
  w.put(static_cast<uint8_t>(setup.pole));
  w.put(setup.firstRace);
  w.put(static_cast<uint32_t>(frames.size()));
  for (const Frame& f : frames) {
    w.put(f.realUs);
    w.put(f.gameUs);
    w.put(f.steps);
    w.put(f.events);
    w.put(f.count);
  }
  w.put(static_cast<uint32_t>(steps.size()));
  for (const Step& in : steps) {
    w.put(in.gas);
    w.put(in.brake);
    w.put(in.steer);
    w.put(in.handbrake);
    w.put(in.boost);
    w.put(in.count);
  }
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
  // Every run holds at least one, and the runs add up to no more than an entry count allows.
  uint64_t total = 0;
  auto counted = [&total](uint32_t c) { return c >= 1 && (total += c) <= kMostEntries; };
  for (uint32_t i = 0; ok && i < n; ++i) {
    Frame fr;
    ok = r.get(fr.realUs) && r.get(fr.gameUs) && r.get(fr.steps) && r.get(fr.events) && r.get(fr.count) &&
         counted(fr.count);
    f.frames.push_back(fr);
  }
  ok = ok && r.count(n);
  total = 0;
  for (uint32_t i = 0; ok && i < n; ++i) {
    Step in;
    ok = r.get(in.gas) && r.get(in.brake) && r.get(in.steer) && r.get(in.handbrake) && r.get(in.boost) &&
         r.get(in.count) && counted(in.count);
    f.steps.push_back(in);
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

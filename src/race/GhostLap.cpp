/*
 * Converts a recorded lap to a compact byte string and back, and reads or writes it as a file. The
 * layout is magic, format, track, pose count, seven floats per pose and a closing checksum.
 * Decoding checks all of it before replacing the lap, and failures come back as text, with an
 * empty string for success.
 */
#include "race/GhostLap.h"

#include <cmath>
#include <cstring>

#include "platform/core/Fnv1a.h"
#include "platform/scene/Engine.h"
#include "platform/system/FileBytes.h"
#include "platform/system/PackedBytes.h"

namespace lapline {
namespace {

constexpr char kMagic[] = "LAPLINE-GHOST";
constexpr size_t kMagicLength = sizeof kMagic - 1;
constexpr uint32_t kMostPoses = 2'000'000;  // over eleven hours of one lap
// 13 + 2 + 4 + 4 = 23 bytes; with 28 bytes a pose and the 8-byte checksum, 100 poses make 2831
// bytes.
constexpr size_t kHead = kMagicLength + sizeof(uint16_t) + sizeof(int32_t) + sizeof(uint32_t);
// The largest file the format allows: a longer one is refused before it is read.
constexpr size_t kMostBytes = kHead + size_t(kMostPoses) * 7 * sizeof(float) + sizeof(uint64_t);

}  // namespace

std::string GhostLap::fileFor(int track) {
  return Engine::get().config().dataDir + "/replays/ghost-T" + std::to_string(track) + ".lapghost";
}

std::string GhostLap::encode() const {
  std::string out(kMagic, kMagicLength);
  appendPacked(out, kFormat);
  appendPacked(out, track);
  appendPacked(out, static_cast<uint32_t>(poses.size()));
  for (const Pose& p : poses)
    for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
      appendPacked(out, f);
  // Goes last because it covers every byte before it.
  appendPacked(out, fnv1a(out.data(), out.size()));
  return out;
}

std::string GhostLap::decode(const std::string& in) {
  if (in.size() < kMagicLength || in.compare(0, kMagicLength, kMagic) != 0) return "not a Lapline ghost lap";
  // Must precede the subtraction below, which would wrap round for a shorter input.
  if (in.size() < kHead + sizeof(uint64_t)) return "cut short";
  const size_t body = in.size() - sizeof(uint64_t);
  size_t pos = body;
  if (fnv1a(in.data(), body) != readPacked<uint64_t>(in, pos)) return "damaged or cut short (its check sum does not match)";
  pos = kMagicLength;
  if (readPacked<uint16_t>(in, pos) != kFormat) return "of another format";
  GhostLap g;
  g.track = readPacked<int32_t>(in, pos);
  const uint32_t n = readPacked<uint32_t>(in, pos);
  // The count is bounded first, then must account for exactly the bytes left, so the loop can
  // neither run past the body nor leave a tail unread.
  if (n > kMostPoses || body - pos != static_cast<size_t>(n) * 7 * sizeof(float)) return "damaged";
  for (uint32_t i = 0; i < n; ++i) {
    float f[7];
    for (float& x : f) x = readPacked<float>(in, pos);
    for (float x : f)
      if (!std::isfinite(x)) return "damaged (a pose is not a number)";
    // Poses gather in a local lap, so a refusal part way leaves this object as it was.
    g.poses.push_back({{f[0], f[1], f[2]}, Quaternion(f[3], f[4], f[5], f[6])});
  }
  *this = std::move(g);
  return {};
}

std::string GhostLap::load(const std::string& path) {
  std::string why;
  const std::optional<std::string> bytes = FileBytes::read(path, kMostBytes, &why);
  if (!bytes) return "cannot read the ghost lap " + path + ": " + why;
  // decode's messages are worded to complete this sentence, as in "is cut short"; new ones should
  // fit it as well.
  if (std::string err = decode(*bytes); !err.empty()) return "the ghost lap " + path + " is " + err;
  return {};
}

std::string GhostLap::save(const std::string& path) const {
  const std::string err = FileBytes::writeReplacing(path, encode());
  return err.empty() ? err : "the ghost lap: " + err;
}

}  // namespace lapline

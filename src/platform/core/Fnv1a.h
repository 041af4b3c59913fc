#pragma once
#include <cstddef>
#include <cstdint>

namespace lapline {

// The 64-bit FNV-1a sum: the check sum of every file the game writes and reads back (replays,
// ghost laps, cached GL programs). Not a guard against someone forging a file, only against a
// file cut short or damaged on the disk.
inline constexpr uint64_t kFnv1aStart = 14695981039346656037ull;

// The sum of `n` bytes carried on from `h` (kFnv1aStart for a sum of its own).
inline uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

inline uint64_t fnv1a(const void* data, size_t n) { return fnv1a(kFnv1aStart, data, n); }

}  // namespace lapline

#pragma once
#include <cstring>
#include <string>
#include <type_traits>

namespace lapline {

// Plain values (integers, floats) laid into and read out of a file's bytes, in this machine's
// byte order: the game's files are read back where they were written.
template <class T>
void appendPacked(std::string& out, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, sizeof(T));
}

// The value at `pos`, moving `pos` past it. The caller has checked that the bytes are there.
template <class T>
T readPacked(const std::string& in, size_t& pos) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, in.data() + pos, sizeof(T));
  pos += sizeof(T);
  return v;
}

}  // namespace lapline

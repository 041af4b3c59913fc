/*
 * Turns text into numbers strictly: both parsers trim blanks, convert, then demand that the
 * conversion stopped exactly at the end of the text, so "12x" throws BadNumber.
 */
#include "platform/core/GameError.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lapline {
namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

int parseInt(std::string_view text) {
  std::string_view t = trim(text);
  // from_chars accepts a minus sign but no plus.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
    throw BadNumber("'" + std::string(text) + "' is not a whole number");
  return value;
}

float parseFloat(std::string_view text) {
  // strtof needs a terminating null, which a string_view need not have.
  std::string t(trim(text));
  if (t.empty()) throw BadNumber("'' is not a number");
  char* end = nullptr;
  // strtof sets errno on a range error but doesn't clear it on success.
  errno = 0;
  float v = std::strtof(t.c_str(), &end);
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v))
    throw BadNumber("'" + std::string(text) + "' is not a number");
  return v;
}

}  // namespace lapline

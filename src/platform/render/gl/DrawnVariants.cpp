/*
 * Reads and extends a text file per scene that lists program names with their feature bits, a pair
 * to a line. add() goes through of() first, so new pairs are merged with the kept ones; a file
 * that cannot be used counts as empty there and is replaced.
 */
#include "platform/render/gl/DrawnVariants.h"

#include <cctype>
#include <filesystem>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/gl/ProgramCache.h"
#include "platform/system/FileBytes.h"

namespace lapline::gl {
namespace {

constexpr size_t kMostBytes = 64 * 1024;  // a scene's file holds a few dozen short lines

// The scene's file; its name keeps letters, digits, '-' and '_' of the scene's and writes every
// other byte as two hex digits, so no scene name reaches outside the folder.
std::string fileOf(const std::string& sceneName) {
  std::string name;
  // Unsigned, because a negative char is undefined for isalnum and would index outside the hex
  // digits. "a/b" becomes "a%2fb"; as '%' itself is always escaped, two different names never
  // encode alike.
  for (unsigned char c : sceneName) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      name += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      name += '%';
      name += hex[c >> 4];
      name += hex[c & 15];
    }
  }
  return (std::filesystem::path(ProgramCache::folder()) / "drawn" / (name + ".txt")).string();
}

}  // namespace

std::optional<DrawnVariants::Set> DrawnVariants::of(const std::string& sceneName) {
  if (ProgramCache::folder().empty()) return std::nullopt;
  const std::string file = fileOf(sceneName);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string why;
  const std::optional<std::string> text = FileBytes::read(file, kMostBytes, &why);
  if (!text) {
    Log::warning("Shaders: " + file + " is not used (" + why + "); the scene builds every program it may draw with");
    return std::nullopt;
  }
  Set drawn;
  std::istringstream in(*text);
  std::string program;
  unsigned bits = 0;
  while (in >> program >> bits) drawn.emplace(program, bits);
  // The loop stops at the first failed read. At the end of the text that sets eof; in "road x"
  // followed by a newline the bits fail on the x without it, and the whole file is refused,
  // earlier pairs included.
  if (!in.eof()) {
    Log::warning("Shaders: " + file + " is not a list of programs; the scene builds every program it may draw with");
    return std::nullopt;
  }
  return drawn;
}

void DrawnVariants::add(const std::string& sceneName, const Set& drawn) {
  if (ProgramCache::folder().empty() || drawn.empty()) return;
  Set all = of(sceneName).value_or(Set{});
  const size_t before = all.size();
  all.insert(drawn.begin(), drawn.end());
  const std::string file = fileOf(sceneName);
  std::error_code ec;
  // insert only adds, so an equal size means nothing new was drawn and the write can be skipped.
  if (all.size() == before && std::filesystem::exists(file, ec)) return;
  std::string text;
  // Reading splits on whitespace, so a program name must contain none to come back whole.
  for (const auto& [program, bits] : all) text += program + " " + std::to_string(bits) + "\n";
  if (std::string err = FileBytes::writeReplacing(file, text); !err.empty())
    Log::warning("Shaders: cannot keep the programs the scene drew with in " + file + " (" + err + ")");
}

}  // namespace lapline::gl

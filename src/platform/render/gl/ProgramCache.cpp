#include "platform/render/gl/ProgramCache.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "platform/core/Fnv1a.h"
#include "platform/core/Log.h"
#include "platform/system/FileBytes.h"
#include "platform/system/PackedBytes.h"

namespace lapline::gl {
namespace {

// A file: the magic, the layout, the driver's binary format, the key (the sum in the file's
// name, so a file copied under another name misses), the binary's length, the binary, then the
// FNV-1a sum of everything before it. Native byte order: the file never leaves this machine.
constexpr char kMagic[8] = {'L', 'A', 'P', 'L', 'G', 'L', 'P', 'R'};
constexpr uint32_t kLayout = 1;
constexpr size_t kHeader = sizeof kMagic + 4 + 4 + 8 + 4;
constexpr uint32_t kMostBytes = 16u << 20;  // a program's binary is tens of kilobytes

struct State {
  std::string folder;
  bool writable = true;  // false once a write failed, until the folder is set again
  bool pruned = false;   // the other drivers' folders are gone (done before the first write)
  ProgramCache::Counts counts;
};

State& st() {
  static State s;
  return s;
}

std::string glString(GLenum name) {
  const char* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

// The sum of `parts` carried on from `h`, each ended by a NUL, so that moving text from one
// part to the next changes it.
uint64_t sumOf(uint64_t h, std::initializer_list<std::string> parts) {
  for (const std::string& part : parts) {
    h = fnv1a(h, part.data(), part.size());
    h = fnv1a(h, "", 1);
  }
  return h;
}

uint64_t driverKey() { return sumOf(kFnv1aStart, {glString(GL_VENDOR), glString(GL_RENDERER), glString(GL_VERSION)}); }

std::string hex16(uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

// The file of the program with this key, in the folder of the driver with that one.
std::string fileOf(uint64_t driver, uint64_t key) {
  return (std::filesystem::path(st().folder) / hex16(driver) / (hex16(key) + ".glprog")).string();
}

// The driver folders under the cache's folder other than `keep`; only folders named as this
// cache names them are touched.
void removeDriverFolders(const std::string& keep) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(st().folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool ours = name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (ours && name != keep && entry.is_directory(ec)) std::filesystem::remove_all(entry.path(), ec);
  }
}

// Each driver's files go in a folder of their own. A driver that changed (an update, another
// graphics card) takes none of the files of the one before, so those folders go before this
// driver's first file is written.
void pruneOtherDrivers(uint64_t driver) {
  State& s = st();
  if (s.pruned) return;
  s.pruned = true;
  removeDriverFolders(hex16(driver));
}

// Stands while the driver takes a binary: a forged one that crashes it would otherwise crash
// every start. Holds the file's name.
std::string markerFile() { return (std::filesystem::path(st().folder) / "driver-reading").string(); }

// The marker left by a start that ended inside the driver: every cached program goes.
void clearAfterACrashInTheDriver() {
  const std::string marker = markerFile();
  std::error_code ec;
  if (!std::filesystem::exists(marker, ec)) return;
  const std::optional<std::string> file = FileBytes::read(marker, 4096);
  removeDriverFolders("");
  std::filesystem::remove(marker, ec);
  Log::warning("Shaders: the last start ended while the driver read the cached program " + (file ? *file : marker) +
               "; every cached program is removed and built from source again");
}

bool binariesSupported() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

// The driver's binary and its format from a file's bytes, or why they are not usable.
std::string parse(const std::string& bytes, uint64_t key, uint32_t& format, std::string& binary) {
  if (bytes.size() < kHeader + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return "not a cached program";
  size_t pos = sizeof kMagic;
  if (readPacked<uint32_t>(bytes, pos) != kLayout) return "written by another version of the game";
  format = readPacked<uint32_t>(bytes, pos);
  if (readPacked<uint64_t>(bytes, pos) != key) return "it holds another program";
  const uint32_t length = readPacked<uint32_t>(bytes, pos);
  if (length == 0 || length > kMostBytes || bytes.size() != kHeader + length + 8) return "cut short or too long";
  size_t sumAt = kHeader + length;
  if (fnv1a(bytes.data(), sumAt) != readPacked<uint64_t>(bytes, sumAt)) return "damaged (its check sum does not match)";
  binary.assign(bytes, kHeader, length);
  return {};
}

void refuse(const std::string& file, const std::string& why) {
  ++st().counts.refused;
  std::error_code ec;
  std::filesystem::remove(file, ec);
  Log::info("Shaders: the cached program " + file + " was not used (" + why + "); it is built from source again");
}

}  // namespace

void ProgramCache::setFolder(const std::string& folder) {
  State& s = st();
  s.folder = folder;
  s.writable = true;
  s.pruned = false;
  s.counts = {};
  if (!folder.empty()) clearAfterACrashInTheDriver();
}

const std::string& ProgramCache::folder() { return st().folder; }

ProgramCache::Counts ProgramCache::counts() { return st().counts; }

std::string ProgramCache::fileFor(const std::string& vertexText, const std::string& fragmentText) {
  const uint64_t driver = driverKey();
  return fileOf(driver, sumOf(driver, {vertexText, fragmentText}));
}

unsigned ProgramCache::load(const std::string& vertexText, const std::string& fragmentText) {
  if (st().folder.empty() || !binariesSupported()) return 0;
  const uint64_t driver = driverKey(), key = sumOf(driver, {vertexText, fragmentText});
  const std::string file = fileOf(driver, key);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;
  std::string unread;
  std::optional<std::string> bytes = FileBytes::read(file, kHeader + kMostBytes + 8, &unread);
  if (!bytes) {
    refuse(file, unread);
    return 0;
  }
  uint32_t format = 0;
  std::string binary;
  if (std::string why = parse(*bytes, key, format, binary); !why.empty()) {
    refuse(file, why);
    return 0;
  }
  // Without the marker a binary that crashes the driver is not risked: it is built from source.
  const std::string marker = markerFile();
  if (!FileBytes::writeReplacing(marker, file).empty()) return 0;
  // A binary the driver does not take (its own build changed) fails to link, as GL promises;
  // it never leaves a half program.
  GLuint program = glCreateProgram();
  glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  while (glGetError() != GL_NO_ERROR) ok = 0;  // an unknown format is an error, not a failed link
  std::filesystem::remove(marker, ec);
  if (!ok) {
    glDeleteProgram(program);
    refuse(file, "the driver no longer takes it");
    return 0;
  }
  ++st().counts.loaded;
  return program;
}

bool ProgramCache::has(const std::string& vertexText, const std::string& fragmentText) {
  std::error_code ec;
  return !st().folder.empty() && std::filesystem::exists(fileFor(vertexText, fragmentText), ec);
}

bool ProgramCache::storing() { return !st().folder.empty() && st().writable && binariesSupported(); }

void ProgramCache::store(unsigned program, const std::string& vertexText, const std::string& fragmentText) {
  if (!storing()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<uint32_t>(length) > kMostBytes) return;
  std::string binary(static_cast<size_t>(length), '\0');
  GLsizei got = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &got, &format, binary.data());
  if (got <= 0) return;
  binary.resize(static_cast<size_t>(got));
  const uint64_t driver = driverKey(), key = sumOf(driver, {vertexText, fragmentText});
  pruneOtherDrivers(driver);
  std::string out;
  out.append(kMagic, sizeof kMagic);
  appendPacked(out, kLayout);
  appendPacked(out, static_cast<uint32_t>(format));
  appendPacked(out, key);
  appendPacked(out, static_cast<uint32_t>(binary.size()));
  out += binary;
  appendPacked(out, fnv1a(out.data(), out.size()));
  if (std::string err = FileBytes::writeReplacing(fileOf(driver, key), out); !err.empty()) {
    st().writable = false;
    Log::warning("Shaders: cannot keep compiled programs in " + st().folder + " (" + err +
                 "); they are compiled again at each start");
    return;
  }
  ++st().counts.stored;
}

}  // namespace lapline::gl

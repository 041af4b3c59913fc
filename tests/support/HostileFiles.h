#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace lapline::test {

// A folder of its own, removed with everything in it: test programs run side by side.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& tag = "hostile") {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("lapline-" + tag + "-XXXXXX")).string();
    if (char* p = mkdtemp(tmpl.data())) path = p;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string at(const std::string& name) const { return (path / name).string(); }
};

inline void writeText(const std::string& file, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// What can stand where the game expects a file: each makes `file` into that thing.
struct HostileFile {
  const char* what;
  std::function<void(const std::string& file)> make;
};

// The kinds of non-file and of oversized file every reader must refuse by name, without
// waiting (a pipe with no writer) or reading without end (a device).
inline std::vector<HostileFile> hostileFiles() {
  namespace fs = std::filesystem;
  auto fresh = [](const std::string& f) {
    std::error_code ec;
    fs::remove_all(f, ec);
    fs::create_directories(fs::path(f).parent_path(), ec);
  };
  return {
      {"a folder", [=](const std::string& f) { fresh(f); fs::create_directories(f); }},
      {"a named pipe", [=](const std::string& f) { fresh(f); mkfifo(f.c_str(), 0600); }},
      {"a link to /dev/zero", [=](const std::string& f) { fresh(f); fs::create_symlink("/dev/zero", f); }},
      {"a sparse 40 GB file", [=](const std::string& f) {
         fresh(f);
         std::ofstream(f, std::ios::binary).put('{');
         fs::resize_file(f, 40ull << 30);
       }},
  };
}

}  // namespace lapline::test

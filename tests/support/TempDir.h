#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace lapline::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it
// at the end of the scope: test programs run side by side and must never share a path.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& prefix = "lapline-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (char* p = mkdtemp(tmpl.data())) path = p;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace lapline::test

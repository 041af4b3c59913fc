#include "platform/system/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lapline {

std::optional<std::string> FileBytes::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string FileBytes::writeReplacing(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp, ec);
      return "cannot write " + path;
    }
  }
  std::filesystem::rename(temp, path, ec);
  return ec ? "cannot write " + path + ": " + ec.message() : std::string();
}

}  // namespace lapline

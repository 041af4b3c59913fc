/*
 * Moves whole files between disk and byte strings, in binary mode so that no byte is translated,
 * and reports file errors through the return value.
 */
#include "platform/system/FileBytes.h"

#include <filesystem>
#include <fstream>

namespace lapline {

std::optional<std::string> FileBytes::read(const std::string& path) {
  // Opening at the end lets tellg give the size, which is why the read must first seek back to 0.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Straight into one string of the file's size, not through a stream buffer and a copy.
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

std::string FileBytes::writeReplacing(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so this one check covers them too,
    // including a folder that could not be made above.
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

#include "platform/system/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/system/WriteFaults.h"

namespace lapline {
namespace {

constexpr size_t kPiece = 1u << 20;  // bytes asked of one read(2)

// Why a file of this type and size is not read, or empty when it is.
std::string refusal(const struct stat& st, size_t limit) {
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "a named pipe, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit)
    return "larger than " + std::to_string(limit) + " bytes";
  return {};
}

std::string openError(int err) { return err == ENOENT ? "no such file" : std::string("cannot be opened: ") + std::strerror(err); }

}  // namespace

std::optional<std::string> FileBytes::read(const std::string& path, size_t limit, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Non-blocking, so that opening a pipe returns at once; the type is then checked on the open
  // file itself, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(openError(errno));
  struct stat st {};
  std::string reason = ::fstat(fd, &st) != 0 ? std::string("cannot be read: ") + std::strerror(errno) : refusal(st, limit);
  std::string bytes;
  if (reason.empty()) {
    bytes.reserve(static_cast<size_t>(st.st_size));
    // Never past `limit`, even if the file grows while it is read.
    while (reason.empty()) {
      const size_t before = bytes.size();
      const size_t want = std::min(kPiece, limit + 1 - before);
      bytes.resize(before + want);
      const ssize_t got = ::read(fd, bytes.data() + before, want);
      if (got < 0 && errno == EINTR) {
        bytes.resize(before);
        continue;
      }
      if (got < 0) reason = std::string("cannot be read: ") + std::strerror(errno);
      bytes.resize(before + static_cast<size_t>(std::max<ssize_t>(got, 0)));
      if (got == 0) break;
      if (bytes.size() > limit) reason = "larger than " + std::to_string(limit) + " bytes";
    }
  }
  ::close(fd);
  if (!reason.empty()) return fail(std::move(reason));
  return bytes;
}

std::string FileBytes::checkRegular(const std::string& path, size_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return openError(errno);
  return refusal(st, limit);
}

std::string FileBytes::writeInPlace(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + path + ": " + std::strerror(errno);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();  // the last bytes go at the close: a full disk shows here
  if (!out) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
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
  if (!WriteFaults::proceed()) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path + " (an injected write fault)";
  }
  std::filesystem::rename(temp, path, ec);
  return ec ? "cannot write " + path + ": " + ec.message() : std::string();
}

}  // namespace lapline

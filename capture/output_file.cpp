// The temporary file and the rename behind WriteWholeFile.
#include "capture/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "capture/capture_error.hpp"

namespace tabulon::capture {
namespace {

constexpr int kNameTries = 100;

[[noreturn]] void Fail(const std::string& path, int error) {
  throw CaptureError("cannot write " + path + ": " + std::strerror(error));
}

// Creates a file of a name no one else uses, beside `path`, so the rename stays within one file
// system. The kernel applies the user's umask to its mode, as for any new file.
int CreateBeside(const std::string& path, std::string& temporary) {
  const std::filesystem::path target(path);
  const std::string stem = "." + target.filename().string() + ".tmp" + std::to_string(::getpid());
  for (int n = 0; n < kNameTries; ++n) {
    temporary = (target.parent_path() / (stem + "." + std::to_string(n))).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) Fail(path, errno);
  }
  Fail(path, EEXIST);
}

// Writes everything, then makes sure it reached the disk. Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::string temporary;
  const int fd = CreateBeside(path, temporary);
  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}

}  // namespace tabulon::capture

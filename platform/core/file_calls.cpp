// The shared file system calls and their error numbers.
#include "platform/core/file_calls.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/signals.hpp"
#include "platform/system/system_calls.hpp"

namespace tabulon {
namespace {

bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// The error number for a failed open of `name`. The system says ENOENT both for a missing file
// and for a missing directory on the way to it; the user is told which of the two it was.
int OpenErrorNumber(const std::string& name, int errnum) {
  if (errnum == ENOENT) {
    if (name.find('/') != std::string::npos) {
      const std::string directory = FolderOf(name);
      struct stat info {};
      if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return kPathNotFound;
      }
    }
  }
  return ErrorNumberForErrno(errnum);
}

}  // namespace

void AfterInterruption() { EndIfSignalled(); }

void ThrowForErrno(int errnum) {
  throw TrappedFailure(ErrorNumberForErrno(errnum), std::strerror(errnum));
}

int OpenOrThrow(const std::string& name, int flags, mode_t mode) {
  if (HoldsNul(name)) throw TrappedFailure(ErrorNumberForErrno(ENAMETOOLONG)).About(name);
  const int fd = RetryInterrupted([&] { return sys::Open(name.c_str(), flags, mode); });
  if (fd < 0) {
    const int errnum = errno;
    throw TrappedFailure(OpenErrorNumber(name, errnum), std::strerror(errnum)).About(name);
  }
  return fd;
}

int OpenRegularFile(const std::string& name, int access) {
  int fd = OpenOrThrow(name, access | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (sys::Fstat(fd, &info) != 0) {
    const int errnum = errno;
    CloseQuietly(fd);
    throw TrappedFailure(ErrorNumberForErrno(errnum)).About(name);
  }
  if (!S_ISREG(info.st_mode)) {
    CloseQuietly(fd);
    throw TrappedFailure(kPathFileAccessError).About(name);
  }
  OnFile(name, [&] { ClearNonBlocking(fd); });
  return fd;
}

void CloseOrThrow(int fd) {
  if (sys::Close(fd) != 0 && errno != EINTR) ThrowForErrno(errno);
}

void CloseQuietly(int& fd) {
  if (fd >= 0) sys::Close(fd);
  fd = -1;
}

void ClearNonBlocking(int& fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int errnum = errno;
    CloseQuietly(fd);
    ThrowForErrno(errnum);
  }
}

void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = RetryInterrupted([&] { return sys::Write(fd, bytes, count); });
    if (done < 0) ThrowForErrno(errno);
    if (done == 0) ThrowForErrno(EIO);  // a device that takes nothing would hold us forever
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

}  // namespace tabulon

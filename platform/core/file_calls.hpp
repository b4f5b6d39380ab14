// The system calls on files that the platform's file code shares, each reporting a failure as
// TrappedFailure with the PC error number the user is shown.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/core/errors.hpp"

namespace tabulon {

// Runs `work` on the file at `path`: a failure that names no file yet is made to name this one.
template <typename Work>
decltype(auto) OnFile(const std::string& path, Work&& work) {
  try {
    return work();
  } catch (const TrappedFailure& failure) {
    if (!failure.File().empty()) throw;
    throw failure.About(path);
  }
}

[[noreturn]] void ThrowForErrno(int errnum);

// After a system call interrupted by a signal: ends the program when the signal asks it to end,
// else returns so the caller tries again. A read that waits forever (a FIFO without a writer, a
// device) thus never outlives Ctrl+C or SIGTERM.
void AfterInterruption();

// Makes the system call `call` again for as long as a signal interrupts it (-1 with EINTR),
// AfterInterruption() deciding in between whether the program ends instead; returns what the
// last call gave, errno as it left it.
template <typename Call>
auto RetryInterrupted(Call&& call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
    AfterInterruption();
  }
}

// Opens `name` with `flags` (retrying an interrupted open). A name the system would cut short at
// a NUL byte is a bad name; a missing directory on the way is told apart from a missing file.
int OpenOrThrow(const std::string& name, int flags, mode_t mode = 0);

// Opens the regular file `name` with `access` (O_RDONLY or O_RDWR). Opened without waiting, so
// that a FIFO in its place cannot hold the program, and anything but a regular file is refused
// (error 75) before a byte is read; reads and writes then wait as usual.
int OpenRegularFile(const std::string& name, int access);

// Closes `fd` and reports a failed close (a network file system may report a full disk here).
void CloseOrThrow(int fd);

// Closes `fd` if it is open, ignoring failures, and marks it closed.
void CloseQuietly(int& fd);

// Reads and writes wait as usual once the file is open; on failure the file is closed.
void ClearNonBlocking(int& fd);

// Writes all of `bytes` at the file position, retrying short writes.
void WriteAll(int fd, const char* bytes, std::size_t count);

// An open file descriptor, closed quietly when it goes out of scope; Close() reports failures.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { CloseQuietly(fd_); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      CloseQuietly(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  void Close() { CloseOrThrow(std::exchange(fd_, -1)); }
  // Gives the descriptor up to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace tabulon

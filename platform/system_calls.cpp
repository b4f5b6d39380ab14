// The system's own file calls, as the program uses them. Kept in a library of their own, so
// that the fault-injection tests can put theirs in its place at link time.
#include "platform/system_calls.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace tabulon::sys {

int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int Close(int fd) { return ::close(fd); }
ssize_t Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t Write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  return ::pwrite(fd, bytes, count, offset);
}
int Fsync(int fd) { return ::fsync(fd); }
int StartWriteback(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }
int Rename(const char* from, const char* to) { return ::rename(from, to); }

}  // namespace tabulon::sys

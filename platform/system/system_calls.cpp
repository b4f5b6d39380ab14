// The system's own file calls, as the program uses them. Kept in a library of their own, so
// that the fault-injection and power-cut tests can put theirs in its place at link time.
#include "platform/system/system_calls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace tabulon::sys {

// Each call passes its arguments straight to the system call of the same name and returns its
// result unchanged, leaving errno as that call set it.
int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// The mode only matters when the flags create a file.
int Openat(int dir_fd, const char* name, int flags, mode_t mode) {
  return ::openat(dir_fd, name, flags, mode);
}
int Close(int fd) { return ::close(fd); }
ssize_t Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
// Reads at the given offset without moving the descriptor's file position.
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t Write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  return ::pwrite(fd, bytes, count, offset);
}
int Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int Fsync(int fd) { return ::fsync(fd); }
// An offset and length of 0 cover the whole file; SYNC_FILE_RANGE_WRITE starts writeback of dirty
// pages and returns without waiting for them.
int StartWriteback(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }
// An existing file at `to` is replaced in one step.
int Rename(const char* from, const char* to) { return ::rename(from, to); }
int Renameat(int from_dir_fd, const char* from, int to_dir_fd, const char* to) {
  return ::renameat(from_dir_fd, from, to_dir_fd, to);
}
int Mkdirat(int dir_fd, const char* name, mode_t mode) { return ::mkdirat(dir_fd, name, mode); }
int Unlinkat(int dir_fd, const char* name, int flags) { return ::unlinkat(dir_fd, name, flags); }
int Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int Fstatat(int dir_fd, const char* name, struct stat* info, int flags) {
  return ::fstatat(dir_fd, name, info, flags);
}
int Flock(int fd, int operation) { return ::flock(fd, operation); }
// Returns the number of bytes of linux_dirent64 records put in `buffer`, or -1 on error.
ssize_t ReadDirectory(int fd, void* buffer, std::size_t size) {
  return ::getdents64(fd, buffer, size);
}

}  // namespace tabulon::sys

// The system calls the file layer makes to open, list, read, write, truncate, sync, rename,
// remove, lock and close files and folders, behind one seam. The program links the system's own
// (system_calls.cpp); the fault-injection tests link stand-ins that make the n-th call of a kind
// fail with a chosen errno, and the power-cut tests stand-ins that also keep every change the
// disk has not been told to keep, to prove that a failure or a power cut at any point leaves the
// league whole.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace tabulon::sys {

int Open(const char* path, int flags, mode_t mode = 0);
// Opens `name` in the folder open as `dir_fd` (AT_FDCWD: the working directory).
int Openat(int dir_fd, const char* name, int flags, mode_t mode = 0);
int Close(int fd);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t Write(int fd, const void* bytes, std::size_t count);
ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset);
int Ftruncate(int fd, off_t length);
int Fsync(int fd);
// Starts writing the file's changed pages to the disk without waiting (sync_file_range): a hint,
// so that a batch of files can be synced together; only Fsync says that they are on the disk.
int StartWriteback(int fd);
int Rename(const char* from, const char* to);
int Renameat(int from_dir_fd, const char* from, int to_dir_fd, const char* to);
int Mkdirat(int dir_fd, const char* name, mode_t mode);
// unlinkat(2): a file, or with AT_REMOVEDIR an empty folder.
int Unlinkat(int dir_fd, const char* name, int flags);
int Fstat(int fd, struct stat* info);
int Fstatat(int dir_fd, const char* name, struct stat* info, int flags);
int Flock(int fd, int operation);
// The next entries of the folder open as `fd`, as getdents64(2) gives them: 0 at its end.
ssize_t ReadDirectory(int fd, void* buffer, std::size_t size);

}  // namespace tabulon::sys

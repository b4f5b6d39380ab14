// The system calls the file layer makes to open, read, write, sync, rename and close files,
// behind one seam. The program links the system's own (system_calls.cpp); the fault-injection
// tests link stand-ins that make the n-th call of a kind fail with a chosen errno, to prove that
// a failure at any point leaves the league whole.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tabulon::sys {

int Open(const char* path, int flags, mode_t mode = 0);
int Close(int fd);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t Write(int fd, const void* bytes, std::size_t count);
ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset);
int Fsync(int fd);
// Starts writing the file's changed pages to the disk without waiting (sync_file_range): a hint,
// so that a batch of files can be synced together; only Fsync says that they are on the disk.
int StartWriteback(int fd);
int Rename(const char* from, const char* to);

}  // namespace tabulon::sys

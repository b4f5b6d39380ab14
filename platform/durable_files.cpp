// Durable writes, whole-file reads, directories and the league lock.
#include "platform/durable_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/errors.hpp"
#include "platform/sha256.hpp"
#include "platform/system_calls.hpp"

namespace tabulon {
namespace {

// On the stack while a file is read whole or hashed: 16 KiB reads a large download file in a
// few dozen calls, and leaves 48 KiB of stack untouched that 64 KiB would keep resident.
constexpr std::size_t kReadChunk = std::size_t{16} * 1024;
constexpr mode_t kNewFileMode = 0666;  // the umask decides, as for every file the user makes
constexpr mode_t kNewDirectoryMode = 0777;

// Reads `fd` to its end, handing each piece to `take`, until `take` says it has had enough.
template <typename Take>
void ReadToEnd(int fd, Take&& take) {
  std::array<std::uint8_t, kReadChunk> chunk;
  for (bool more = true; more;) {
    const ssize_t got = sys::Read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        AfterInterruption();
        continue;
      }
      ThrowForErrno(errno);
    }
    if (got == 0) return;
    more = take(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
  }
}

void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t start) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        sys::Pwrite(fd, bytes.data() + done, bytes.size() - done, start + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) {
        AfterInterruption();
        continue;
      }
      ThrowForErrno(errno);
    }
    if (put == 0) ThrowForErrno(EIO);
    done += static_cast<std::size_t>(put);
  }
}

void SyncOrThrow(int fd) {
  if (sys::Fsync(fd) != 0) ThrowForErrno(errno);
}

// Files open for a sync together, by path.
using OpenFiles = std::vector<std::pair<std::string, UniqueFd>>;

// Starts the writes of every file first and only then waits for each: the disk gets them all
// in one go, and a sync finds the journal commit it needs already made by the one before it. A
// failed start changes nothing, for the file's own fsync reports the failure. Then closes them.
void SyncTogether(OpenFiles& files) {
  for (const auto& file : files) sys::StartWriteback(file.second.Get());
  for (auto& file : files) {
    OnFile(file.first, [&file] {
      SyncOrThrow(file.second.Get());
      file.second.Close();
    });
  }
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Adds the names of the folder open as `fd` to `names`, but "." and "..": read as getdents64(2)
// gives them, a record at a time (inode, offset, record length, type, the name and its NUL).
// False when the listing failed part way.
bool ReadNames(int fd, std::vector<std::string>& names) {
  alignas(8) std::array<char, 8192> buffer;
  for (;;) {
    const ssize_t got = sys::ReadDirectory(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      constexpr std::size_t kLengthAt = 16;  // after the 8-byte inode and the 8-byte offset
      constexpr std::size_t kNameAt = 19;    // after the 2-byte length and the 1-byte type
      std::uint16_t length = 0;
      std::memcpy(&length, buffer.data() + at + kLengthAt, sizeof length);
      const std::string name(buffer.data() + at + kNameAt);
      if (name != "." && name != "..") names.push_back(name);
      at += length;
    }
  }
}

long ProcessIdIn(int fd) {
  std::array<char, 32> text{};
  const ssize_t got = sys::Pread(fd, text.data(), text.size() - 1, 0);
  long pid = 0;
  if (got > 0) std::from_chars(text.data(), text.data() + got, pid);
  return pid;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit) {
  const UniqueFd fd(OpenRegularFile(path, O_RDONLY));
  std::vector<std::uint8_t> bytes;
  OnFile(path, [&] {
    ReadToEnd(fd.Get(), [&](std::span<const std::uint8_t> piece) {
      const std::size_t wanted = std::min(piece.size(), limit - bytes.size());
      bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(wanted));
      return bytes.size() < limit;
    });
  });
  return bytes;
}

FileDigest DigestOfFile(const std::string& path) {
  const UniqueFd fd(OpenRegularFile(path, O_RDONLY));
  Sha256 hash;
  std::uint64_t size = 0;
  OnFile(path, [&] {
    ReadToEnd(fd.Get(), [&](std::span<const std::uint8_t> piece) {
      hash.Add(piece);
      size += piece.size();
      return true;
    });
  });
  return FileDigest{size, hash.HexDigest()};
}

FileDigest DigestOf(std::span<const std::uint8_t> bytes) {
  return FileDigest{bytes.size(), Sha256Hex(bytes)};
}

void CreateFileSynced(const std::string& path, std::span<const std::uint8_t> bytes) {
  OnFile(path, [&] {
    UniqueFd fd(OpenOrThrow(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    WriteAllAt(fd.Get(), bytes, 0);
    SyncOrThrow(fd.Get());
    fd.Close();
  });
}

void CreateFilesSynced(const std::vector<NewFile>& files) {
  OpenFiles open;
  for (const NewFile& file : files) {
    OnFile(file.path, [&] {
      UniqueFd fd(OpenOrThrow(file.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
      WriteAllAt(fd.Get(), file.bytes, 0);
      open.emplace_back(file.path, std::move(fd));
    });
  }
  SyncTogether(open);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".new";
  {
    UniqueFd fd(OpenOrThrow(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
    WriteAllAt(fd.Get(),
               std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    SyncOrThrow(fd.Get());
    fd.Close();
  }
  RenamePath(temporary, path);
  SyncDirectory(DirectoryOf(path));
}

void OverwriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
  OnFile(path, [&] {
    // Opened without waiting, so a FIFO put in a file's place cannot hold us; refused below.
    int raw = -1;
    bool created = false;
    try {
      raw = OpenOrThrow(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    } catch (const TrappedFailure& failure) {
      if (failure.Number() != ErrorNumberForErrno(ENOENT)) throw;
      raw = OpenOrThrow(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      created = true;
    }
    UniqueFd fd(raw);
    struct stat info {};
    if (sys::Fstat(fd.Get(), &info) != 0) ThrowForErrno(errno);
    if (!S_ISREG(info.st_mode)) throw TrappedFailure(kPathFileAccessError).About(path);
    WriteAllAt(fd.Get(), bytes, 0);
    if (sys::Ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) ThrowForErrno(errno);
    SyncOrThrow(fd.Get());
    fd.Close();
    if (created) SyncDirectory(DirectoryOf(path));
  });
}

void SyncFile(const std::string& path) {
  OnFile(path, [&] {
    UniqueFd fd(OpenOrThrow(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    SyncOrThrow(fd.Get());
    fd.Close();
  });
}

void SyncFiles(const std::vector<std::string>& paths) {
  OpenFiles open;
  for (const std::string& path : paths) {
    open.emplace_back(path, UniqueFd(OpenOrThrow(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
  }
  SyncTogether(open);
}

void SyncDirectory(const std::string& path) {
  OnFile(path, [&] {
    UniqueFd fd(OpenOrThrow(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    SyncOrThrow(fd.Get());
    fd.Close();
  });
}

bool MakeDirectory(const std::string& path) {
  if (sys::Mkdirat(AT_FDCWD, path.c_str(), kNewDirectoryMode) == 0) return true;
  if (errno == EEXIST && IsDirectory(path)) return false;
  ThrowForErrno(errno);
}

void RenamePath(const std::string& from, const std::string& to) {
  if (sys::Rename(from.c_str(), to.c_str()) != 0) ThrowForErrno(errno);
}

void RemoveDirectoryQuietly(const std::string& path) {
  const std::string folder = path + "/";
  for (const std::string& name : DirectoryNames(path)) {
    sys::Unlinkat(AT_FDCWD, (folder + name).c_str(), 0);
  }
  sys::Unlinkat(AT_FDCWD, path.c_str(), AT_REMOVEDIR);
}

std::vector<std::string> DirectoryNames(const std::string& path) {
  std::vector<std::string> names;
  const UniqueFd fd(sys::Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return names;
  ReadNames(fd.Get(), names);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return sys::Fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

std::optional<FileLock> FileLock::TryTake(const std::string& path, long& holder) {
  UniqueFd fd(OpenOrThrow(path, O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
  while (sys::Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      AfterInterruption();
      continue;
    }
    if (errno != EWOULDBLOCK) ThrowForErrno(errno);
    holder = ProcessIdIn(fd.Get());
    return std::nullopt;
  }
  holder = 0;
  const std::string pid = std::to_string(getpid()) + "\n";
  if (sys::Ftruncate(fd.Get(), 0) != 0) ThrowForErrno(errno);
  WriteAllAt(fd.Get(), std::span(reinterpret_cast<const std::uint8_t*>(pid.data()), pid.size()), 0);
  return FileLock(std::move(fd));
}

}  // namespace tabulon

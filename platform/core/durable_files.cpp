// Durable writes, whole-file reads, folders opened without following links, and the league lock.
#include "platform/core/durable_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/sha256.hpp"
#include "platform/system/system_calls.hpp"

namespace tabulon {
namespace {

// On the stack while a file is read whole or hashed: 16 KiB reads a large download file in a
// few dozen calls, and leaves 48 KiB of stack untouched that 64 KiB would keep resident.
constexpr std::size_t kReadChunk = std::size_t{16} * 1024;
constexpr mode_t kNewFileMode = 0666;  // the umask decides, as for every file the user makes
constexpr mode_t kNewFolderMode = 0777;
// Temporary names tried before giving up: each is new, so only files left by other runs of
// ours with the same process id can be in the way.
constexpr int kTemporaryNameTries = 100;
// A temporary name keeps this much of the file's name, so that it stays a name the system takes.
constexpr std::size_t kTemporaryStemLength = 200;

[[noreturn]] void Fail(int errnum, const std::string& path) {
  throw TrappedFailure(ErrorNumberForErrno(errnum), std::strerror(errnum)).About(path);
}

// A name that is not what it must be: a link where a file or folder is wanted, a file where a
// folder is. Never followed, so never anything but a failure naming it.
[[noreturn]] void FailNotExpected(const std::string& path) {
  throw TrappedFailure(kPathFileAccessError).About(path);
}

// Reads `fd` to its end, handing each piece to `take`, until `take` says it has had enough.
template <typename Take>
void ReadToEnd(int fd, Take&& take) {
  std::array<std::uint8_t, kReadChunk> chunk;
  for (bool more = true; more;) {
    const ssize_t got = RetryInterrupted([&] { return sys::Read(fd, chunk.data(), chunk.size()); });
    if (got < 0) ThrowForErrno(errno);
    if (got == 0) return;
    more = take(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
  }
}

void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t start) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = RetryInterrupted([&] {
      return sys::Pwrite(fd, bytes.data() + done, bytes.size() - done,
                         start + static_cast<off_t>(done));
    });
    if (put < 0) ThrowForErrno(errno);
    if (put == 0) ThrowForErrno(EIO);
    done += static_cast<std::size_t>(put);
  }
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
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

// openat(2) relative to `dir_fd`, tried again when a signal interrupts it; -1 with errno set.
int OpenAt(int dir_fd, const std::string& name, int flags, mode_t mode = 0) {
  if (name.find('\0') != std::string::npos) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return RetryInterrupted([&] { return sys::Openat(dir_fd, name.c_str(), flags, mode); });
}

// A folder opened as `flags` says; -1 with errno set. A link where the last name is refused
// comes back as ELOOP, a file as ENOTDIR.
int OpenFolderAt(int dir_fd, const std::string& name, Folder::Links links) {
  const int no_follow = links == Folder::Links::kRefused ? O_NOFOLLOW : 0;
  return OpenAt(dir_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | no_follow);
}

// A regular file `name` of the folder open as `dir_fd`, opened with `flags` (and `mode`, when
// they create it) without waiting and without following a link; anything else is damage.
UniqueFd OpenRegularAt(int dir_fd, const std::string& name, const std::string& path,
                       int flags = O_RDONLY, mode_t mode = 0) {
  UniqueFd fd(OpenAt(dir_fd, name, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode));
  if (fd.Get() < 0) {
    if (errno == ELOOP) FailNotExpected(path);
    Fail(errno, path);
  }
  struct stat info {};
  if (sys::Fstat(fd.Get(), &info) != 0) Fail(errno, path);
  if (!S_ISREG(info.st_mode)) FailNotExpected(path);
  return fd;
}

// Adds the names of the folder open as `fd` to `names`, but "." and "..": read as getdents64(2)
// gives them, a record at a time (inode, offset, record length, type, the name and its NUL).
void ReadNames(int fd, std::vector<std::string>& names) {
  alignas(8) std::array<char, 8192> buffer;
  for (;;) {
    const ssize_t got =
        RetryInterrupted([&] { return sys::ReadDirectory(fd, buffer.data(), buffer.size()); });
    if (got < 0) ThrowForErrno(errno);
    if (got == 0) return;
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

bool IsDeviceOrFifo(mode_t mode) { return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode); }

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
  return DigestOfRest(fd.Get(), path);
}

FileDigest DigestOf(std::span<const std::uint8_t> bytes) {
  return FileDigest{bytes.size(), Sha256Hex(bytes)};
}

FileDigest DigestOf(std::string_view bytes) { return DigestOf(BytesOf(bytes)); }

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
    if (created) Folder::Open(FolderOf(path), Folder::Links::kFollowed).Sync();
  });
}

void SyncFiles(const std::vector<std::string>& paths) {
  OpenFiles open;
  for (const std::string& path : paths) {
    open.emplace_back(path, UniqueFd(OpenOrThrow(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
  }
  SyncTogether(open);
}

// --- folders -------------------------------------------------------------------------------------

Folder Folder::Open(const std::string& path, Links links) {
  UniqueFd fd(OpenFolderAt(AT_FDCWD, path, links));
  if (fd.Get() < 0) {
    if (errno == ENOENT) throw TrappedFailure(kPathNotFound, std::strerror(ENOENT)).About(path);
    if (errno == ELOOP || errno == ENOTDIR) FailNotExpected(path);
    Fail(errno, path);
  }
  return Folder(path, std::move(fd));
}

std::optional<Folder> Folder::OpenIfThere(const std::string& path) {
  UniqueFd fd(OpenFolderAt(AT_FDCWD, path, Links::kRefused));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP || errno == ENOTDIR) FailNotExpected(path);
    Fail(errno, path);
  }
  return Folder(path, std::move(fd));
}

std::string Folder::PathOf(const std::string& name) const {
  return path_ == "." ? name : path_ + "/" + name;
}

std::optional<Folder> Folder::SubfolderIfThere(const std::string& name) const {
  UniqueFd fd(OpenFolderAt(fd_.Get(), name, Links::kRefused));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP || errno == ENOTDIR) FailNotExpected(PathOf(name));
    Fail(errno, PathOf(name));
  }
  return Folder(PathOf(name), std::move(fd));
}

Folder Folder::Again() const {
  UniqueFd fd(OpenFolderAt(fd_.Get(), ".", Links::kRefused));
  if (fd.Get() < 0) Fail(errno, path_);
  return Folder(path_, std::move(fd));
}

Folder Folder::Subfolder(const std::string& name) const {
  std::optional<Folder> folder = SubfolderIfThere(name);
  if (!folder) throw TrappedFailure(kPathNotFound, std::strerror(ENOENT)).About(PathOf(name));
  return std::move(*folder);
}

std::vector<std::string> Folder::Names() const {
  // Every listing starts at the folder's first name, as rewinddir(3) does it.
  if (::lseek(fd_.Get(), 0, SEEK_SET) != 0) Fail(errno, path_);
  std::vector<std::string> names;
  OnFile(path_, [&] { ReadNames(fd_.Get(), names); });
  std::sort(names.begin(), names.end());
  return names;
}

NameType Folder::TypeOf(const std::string& name) const {
  struct stat info {};
  if (sys::Fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return NameType::kNone;
    Fail(errno, PathOf(name));
  }
  if (S_ISREG(info.st_mode)) return NameType::kFile;
  if (S_ISDIR(info.st_mode)) return NameType::kFolder;
  return NameType::kOther;
}

bool Folder::MakeFolder(const std::string& name) const {
  if (sys::Mkdirat(fd_.Get(), name.c_str(), kNewFolderMode) == 0) return true;
  const int errnum = errno;
  if (errnum == EEXIST && TypeOf(name) == NameType::kFolder) return false;
  if (errnum == EEXIST) FailNotExpected(PathOf(name));
  Fail(errnum, PathOf(name));
}

std::vector<std::uint8_t> Folder::ReadFile(const std::string& name) const {
  const std::string path = PathOf(name);
  const UniqueFd fd = OpenRegularAt(fd_.Get(), name, path);
  std::vector<std::uint8_t> bytes;
  OnFile(path, [&] {
    ReadToEnd(fd.Get(), [&](std::span<const std::uint8_t> piece) {
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      return true;
    });
  });
  return bytes;
}

UniqueFd Folder::OpenFile(const std::string& name) const {
  return OpenRegularAt(fd_.Get(), name, PathOf(name));
}

void Folder::ReplaceFile(const std::string& name, std::string_view bytes) const {
  FileReplacement file(*this, name);
  file.Write(bytes);
  file.Commit();
}

void Folder::Rename(const std::string& from, const std::string& to) const {
  if (sys::Renameat(fd_.Get(), from.c_str(), fd_.Get(), to.c_str()) != 0) Fail(errno, PathOf(to));
}

bool Folder::RemoveFile(const std::string& name) const {
  if (sys::Unlinkat(fd_.Get(), name.c_str(), 0) == 0) return true;
  if (errno == ENOENT) return false;
  Fail(errno, PathOf(name));
}

bool Folder::RemoveFolderQuietly(const std::string& name) const {
  const UniqueFd folder(OpenFolderAt(fd_.Get(), name, Links::kRefused));
  if (folder.Get() < 0) return errno == ENOENT;
  std::vector<std::string> names;
  try {
    ReadNames(folder.Get(), names);
  } catch (const TrappedFailure&) {
  }
  for (const std::string& each : names) sys::Unlinkat(folder.Get(), each.c_str(), 0);
  sys::Unlinkat(fd_.Get(), name.c_str(), AT_REMOVEDIR);
  return true;
}

void Folder::Sync() const {
  OnFile(path_, [&] { SyncOrThrow(fd_.Get()); });
}

std::optional<FileLock> Folder::TryLock(const std::string& name, long& holder) const {
  const std::string path = PathOf(name);
  UniqueFd fd = OpenRegularAt(fd_.Get(), name, path, O_RDWR | O_CREAT, kNewFileMode);
  if (RetryInterrupted([&] { return sys::Flock(fd.Get(), LOCK_EX | LOCK_NB); }) != 0) {
    if (errno != EWOULDBLOCK) Fail(errno, path);
    holder = ProcessIdIn(fd.Get());
    return std::nullopt;
  }
  holder = 0;
  const std::string pid = std::to_string(getpid()) + "\n";
  OnFile(path, [&] {
    if (sys::Ftruncate(fd.Get(), 0) != 0) ThrowForErrno(errno);
    WriteAllAt(fd.Get(), BytesOf(pid), 0);
  });
  return FileLock(std::move(fd));
}

std::optional<long> Folder::LockHolder(const std::string& name) const {
  if (TypeOf(name) == NameType::kNone) return std::nullopt;
  const UniqueFd fd = OpenRegularAt(fd_.Get(), name, PathOf(name));
  if (RetryInterrupted([&] { return sys::Flock(fd.Get(), LOCK_SH | LOCK_NB); }) == 0) {
    return std::nullopt;  // the descriptor's closing lets it go
  }
  if (errno != EWOULDBLOCK) Fail(errno, PathOf(name));
  return ProcessIdIn(fd.Get());
}

// --- new files, synced together -----------------------------------------------------------------

UniqueFd NewFiles::Create(const std::string& name) const {
  UniqueFd fd(OpenAt(folder_.Fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     kNewFileMode));
  if (fd.Get() < 0) Fail(errno, folder_.PathOf(name));
  return fd;
}

void NewFiles::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  UniqueFd fd = Create(name);
  OnFile(folder_.PathOf(name), [&] { WriteAllAt(fd.Get(), bytes, 0); });
  files_.emplace_back(folder_.PathOf(name), std::move(fd));
}

FileDigest NewFiles::Copy(const std::string& name, int source_fd) {
  UniqueFd fd = Create(name);
  const std::string path = folder_.PathOf(name);
  Sha256 hash;
  std::uint64_t size = 0;
  OnFile(path, [&] {
    ReadToEnd(source_fd, [&](std::span<const std::uint8_t> piece) {
      WriteAllAt(fd.Get(), piece, static_cast<off_t>(size));
      hash.Add(piece);
      size += piece.size();
      return true;
    });
  });
  files_.emplace_back(path, std::move(fd));
  return FileDigest{size, hash.HexDigest()};
}

void NewFiles::SyncAll() { SyncTogether(files_); }

FileDigest DigestOfRest(int fd, const std::string& path) {
  Sha256 hash;
  std::uint64_t size = 0;
  OnFile(path, [&] {
    ReadToEnd(fd, [&](std::span<const std::uint8_t> piece) {
      hash.Add(piece);
      size += piece.size();
      return true;
    });
  });
  return FileDigest{size, hash.HexDigest()};
}

// --- replacing a file ----------------------------------------------------------------------------

FileReplacement::FileReplacement(const std::string& path, Devices devices) : path_(path) {
  struct stat there {};
  if (sys::Fstatat(AT_FDCWD, path.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    struct stat target = there;
    if (S_ISLNK(there.st_mode) &&
        (devices == Devices::kRefused || sys::Fstatat(AT_FDCWD, path.c_str(), &target, 0) != 0)) {
      target = there;  // replaced itself: never followed, or a link to nothing
    }
    if (S_ISDIR(target.st_mode)) FailNotExpected(path);
    if (IsDeviceOrFifo(target.st_mode) && devices == Devices::kRefused) {
      throw TrappedFailure(kDeviceUnavailable).About(path);
    }
    if (IsDeviceOrFifo(target.st_mode)) {
      // Written where it stands, as any program writes a device: renaming a file over it would
      // put a regular file in the system's place of, say, /dev/null.
      const int fd =
          RetryInterrupted([&] { return sys::Open(path.c_str(), O_WRONLY | O_CLOEXEC); });
      if (fd < 0) Fail(errno, path);
      fd_ = UniqueFd(fd);
      return;
    }
  } else if (errno != ENOENT) {
    Fail(errno, path);
  }
  folder_ = Folder::Open(FolderOf(path), Folder::Links::kFollowed);
  Start(std::string(NameOf(path)));
}

FileReplacement::FileReplacement(const Folder& folder, const std::string& name)
    : path_(folder.PathOf(name)) {
  folder_ = folder.Again();
  Start(name);
}

void FileReplacement::Start(std::string name) {
  name_ = std::move(name);
  const std::string stem =
      "." + name_.substr(0, kTemporaryStemLength) + ".tmp" + std::to_string(getpid()) + ".";
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    const std::string temporary = stem + std::to_string(n);
    const int fd = OpenAt(folder_->Fd(), temporary,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      fd_ = UniqueFd(fd);
      temporary_ = temporary;
      return;
    }
    if (errno != EEXIST) Fail(errno, path_);
  }
  Fail(EEXIST, path_);
}

FileReplacement::~FileReplacement() {
  if (temporary_.empty()) return;
  fd_ = UniqueFd();
  sys::Unlinkat(folder_->Fd(), temporary_.c_str(), 0);
}

void FileReplacement::Write(std::string_view bytes) {
  if (fd_.Get() < 0) throw TrappedFailure(kBadFileNumber).About(path_);
  OnFile(path_, [&] { WriteAll(fd_.Get(), bytes.data(), bytes.size()); });
}

void FileReplacement::Commit() {
  if (fd_.Get() < 0) throw TrappedFailure(kBadFileNumber).About(path_);
  OnFile(path_, [&] {
    if (temporary_.empty()) {
      fd_.Close();  // a device: nothing to sync, nothing to rename
      return;
    }
    SyncOrThrow(fd_.Get());
    fd_.Close();
    folder_->Rename(temporary_, name_);
    temporary_.clear();
    folder_->Sync();
  });
}

void ReplaceFileDurably(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tabulon

// Files as the league's PC program used them, on Linux: the errno-to-error-number table, the
// file tests, the letter-case lookup of league file names, record files and CR LF text files.
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "platform/file_calls.hpp"

namespace tabulon {
namespace {

constexpr char kCtrlZ = 26;
constexpr int kFileNumberError = 52;
constexpr int kRecordNumberError = 63;
constexpr int kPastEndError = 62;
constexpr int kAccessError = 75;
constexpr int kArgumentError = 5;

bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

int ErrorNumberForErrno(int errnum) {
  switch (errnum) {
    case ENOENT:
      return 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case EMFILE:
    case ENFILE:
      return 67;
    case EIO:
      return 57;
    case ENAMETOOLONG:
      return 64;
    case ENXIO:
    case ENODEV:
      return 68;
    case ENOMEM:
      return 7;
    default:  // EISDIR and every other access failure
      return kAccessError;
  }
}

bool FileExists(const std::string& name) {
  if (name.empty() || HoldsNul(name)) return false;
  // Look before opening, so that not even a device or FIFO is opened; then open the file for
  // reading to learn that we may, without ever waiting on it.
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool closed = close(fd) == 0;
  return regular && closed;
}

std::string LeagueFileName(const std::string& name) {
  if (name.empty() || HoldsNul(name) || name.find('/') != std::string::npos) return name;
  struct stat info {};
  if (lstat(name.c_str(), &info) == 0) return name;
  std::unique_ptr<DIR, DirCloser> dir(opendir("."));
  if (!dir) return name;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir.get())) {
    if (EqualIgnoringCase(name, entry->d_name)) matches.emplace_back(entry->d_name);
  }
  if (matches.empty()) return name;
  return *std::min_element(matches.begin(), matches.end());
}

bool IsUnsafeFileName(std::string_view name) {
  if (name.empty()) return true;
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 32;
  });
}

// ---- RecordFile ----

RecordFile::RecordFile(const std::string& name, std::size_t record_length, Access access)
    : length_(record_length) {
  if (record_length == 0) throw TrappedFailure(kArgumentError);
  fd_ = OpenOrThrow(name, (access == Access::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd_);
    throw TrappedFailure(kAccessError);
  }
}

RecordFile::~RecordFile() { CloseQuietly(fd_); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    CloseQuietly(fd_);
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
  }
  return *this;
}

std::size_t RecordFile::Read(int n, std::span<std::uint8_t> record) {
  if (fd_ < 0) throw TrappedFailure(kFileNumberError);
  if (n < 1) throw TrappedFailure(kRecordNumberError);
  if (record.size() != length_) throw TrappedFailure(kArgumentError);
  const auto start = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  std::size_t held = 0;
  while (held < length_) {
    const ssize_t got =
        pread(fd_, record.data() + held, length_ - held, start + static_cast<off_t>(held));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowForErrno(errno);
    }
    if (got == 0) break;  // the end of the file
    held += static_cast<std::size_t>(got);
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(held), record.end(), std::uint8_t{0});
  return held;
}

void RecordFile::Write(int n, std::span<const std::uint8_t> record) {
  if (fd_ < 0) throw TrappedFailure(kFileNumberError);
  if (n < 1) throw TrappedFailure(kRecordNumberError);
  if (record.size() != length_) throw TrappedFailure(kArgumentError);
  const auto start = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  std::size_t done = 0;
  while (done < length_) {
    const ssize_t put =
        pwrite(fd_, record.data() + done, length_ - done, start + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowForErrno(errno);
    }
    if (put == 0) ThrowForErrno(EIO);
    done += static_cast<std::size_t>(put);
  }
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  CloseOrThrow(fd);
}

// ---- TextReader ----

TextReader::TextReader(const std::string& name) {
  // Opened without waiting, so that a FIFO given as the name cannot hold the program; anything
  // but a regular file is refused before a byte is read.
  fd_ = OpenOrThrow(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd_);
    throw TrappedFailure(kAccessError);
  }
  ClearNonBlocking(fd_);
}

TextReader::~TextReader() { CloseQuietly(fd_); }

bool TextReader::Fill() {
  if (eof_) return false;
  if (fd_ < 0) throw TrappedFailure(kFileNumberError);
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kTextReadChunk);
  ssize_t got = -1;
  do {
    got = read(fd_, buffer_.data() + old_size, kTextReadChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int errnum = errno;
    buffer_.resize(old_size);
    ThrowForErrno(errnum);
  }
  buffer_.resize(old_size + static_cast<std::size_t>(got));
  if (got == 0) {
    eof_ = true;
    return false;
  }
  // A Ctrl-Z marks the end of a PC text file; whatever follows it is not part of the text.
  const std::size_t stop = buffer_.find(kCtrlZ, old_size);
  if (stop != std::string::npos) {
    buffer_.resize(stop);
    eof_ = true;
  }
  return buffer_.size() > old_size;
}

bool TextReader::AtEnd() {
  if (pos_ < buffer_.size()) return false;
  Fill();  // one chunk either brings bytes or reaches the end
  return pos_ >= buffer_.size();
}

std::string TextReader::ReadLine() {
  if (AtEnd()) throw TrappedFailure(kPastEndError);
  std::size_t scan = pos_;
  for (;;) {
    const std::size_t end = buffer_.find_first_of("\r\n", scan);
    if (end == std::string::npos) {
      // No line end in what is buffered: read on, or the rest of the file is the last line.
      scan = buffer_.size() - pos_;
      if (!Fill()) {
        std::string line = buffer_.substr(pos_);
        pos_ = buffer_.size();
        return line;
      }
      scan += pos_;
      continue;
    }
    std::string line = buffer_.substr(pos_, end - pos_);
    std::size_t next = end + 1;
    if (buffer_[end] == '\r') {
      if (next == buffer_.size()) {
        // The CR is the last byte read so far: an LF just beyond it belongs to the same end.
        const std::size_t offset = next - pos_;
        Fill();
        next = pos_ + offset;
      }
      if (next < buffer_.size() && buffer_[next] == '\n') ++next;
    }
    pos_ = next;
    return line;
  }
}

void TextReader::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  eof_ = true;
  buffer_.clear();
  pos_ = 0;
  CloseOrThrow(fd);
}

// ---- TextWriter ----

namespace {
constexpr std::size_t kTextWriteChunk = 64 * 1024;
}  // namespace

TextWriter::TextWriter(const std::string& name) {
  // Opened without waiting: a FIFO of that name with no reader is a device that is not there,
  // not a reason to hang. Writing itself may wait as usual.
  fd_ = OpenOrThrow(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  ClearNonBlocking(fd_);
}

TextWriter::~TextWriter() {
  // Left without Close (the program is unwinding from a failure): what was written so far is
  // kept, as it would be on the PC, but a second failure is not reported.
  if (fd_ < 0) return;
  try {
    WriteAll(fd_, pending_.data(), pending_.size());
  } catch (const TrappedFailure&) {
  }
  CloseQuietly(fd_);
}

void TextWriter::WriteLine(std::string_view line) {
  if (fd_ < 0) throw TrappedFailure(kFileNumberError);
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kTextWriteChunk) {
    std::string chunk = std::exchange(pending_, std::string());
    WriteAll(fd_, chunk.data(), chunk.size());
  }
}

void TextWriter::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  std::string rest = std::exchange(pending_, std::string());
  try {
    WriteAll(fd, rest.data(), rest.size());
  } catch (...) {
    close(fd);
    throw;
  }
  CloseOrThrow(fd);
}

}  // namespace tabulon

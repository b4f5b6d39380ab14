// Files as the league's PC program used them, on Linux: the errno-to-error-number table, the
// file tests, the letter-case lookup of league file names, record files and CR LF text files.
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "platform/file_calls.hpp"
#include "platform/system_calls.hpp"

namespace tabulon {
namespace {

constexpr char kCtrlZ = 26;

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

bool FileExists(const std::string& name) {
  if (name.empty() || HoldsNul(name)) return false;
  // Look before opening, so that not even a device or FIFO is opened; then open the file for
  // reading to learn that we may, without ever waiting on it.
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = sys::Open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool closed = sys::Close(fd) == 0;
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

bool StaysInWorkingDirectory(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  char here[PATH_MAX];
  char target[PATH_MAX];
  if (realpath(".", here) == nullptr || realpath(name.c_str(), target) == nullptr) return false;
  const std::string inside = std::string(here) + (std::string_view(here) == "/" ? "" : "/");
  return std::string_view(target).starts_with(inside);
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
    : name_(name), length_(record_length) {
  if (record_length == 0) throw TrappedFailure(kIllegalArgument);
  // Opened without waiting, so a FIFO in a league file's place cannot hold the program; anything
  // but a regular file is refused before a byte is read.
  const int mode = access == Access::kReadOnly ? O_RDONLY : O_RDWR;
  fd_ = OpenOrThrow(name, mode | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd_);
    throw TrappedFailure(kPathFileAccessError).About(name);
  }
  OnFile(name_, [&] { ClearNonBlocking(fd_); });
}

RecordFile::~RecordFile() { CloseQuietly(fd_); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    CloseQuietly(fd_);
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
  }
  return *this;
}

std::size_t RecordFile::Read(int n, std::span<std::uint8_t> record) {
  CheckRecordCall(n, record.size());
  const off_t start = RecordStart(n);
  std::size_t held = 0;
  while (held < length_) {
    const ssize_t got =
        sys::Pread(fd_, record.data() + held, length_ - held, start + static_cast<off_t>(held));
    if (got < 0) {
      if (errno == EINTR) {
        AfterInterruption();
        continue;
      }
      throw TrappedFailure(ErrorNumberForErrno(errno)).About(name_);
    }
    if (got == 0) break;  // the end of the file
    held += static_cast<std::size_t>(got);
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(held), record.end(), std::uint8_t{0});
  return held;
}

void RecordFile::Write(int n, std::span<const std::uint8_t> record) {
  CheckRecordCall(n, record.size());
  // One write of the whole record. A write that takes only part of it (the disk or the file
  // size limit reached) is a failure, never continued piecewise: the update that wrote it is
  // put back, so no record is ever left half old and half new.
  const off_t start = RecordStart(n);
  ssize_t put = -1;
  while ((put = sys::Pwrite(fd_, record.data(), length_, start)) < 0 && errno == EINTR) {
    AfterInterruption();
  }
  if (put < 0) throw TrappedFailure(ErrorNumberForErrno(errno)).About(name_);
  if (static_cast<std::size_t>(put) != length_) {
    throw TrappedFailure(ErrorNumberForErrno(ENOSPC)).About(name_);
  }
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  OnFile(name_, [fd] { CloseOrThrow(fd); });
}

void RecordFile::CheckRecordCall(int n, std::size_t size) const {
  if (fd_ < 0) throw TrappedFailure(kBadFileNumber);
  if (n < 1) throw TrappedFailure(kBadRecordNumber);
  if (size != length_) throw TrappedFailure(kIllegalArgument);
}

off_t RecordFile::RecordStart(int n) const {
  return static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
}

// ---- TextReader ----

TextReader::TextReader(const std::string& name) : name_(name) {
  // Opened without waiting, so that a FIFO given as the name cannot hold the program; anything
  // but a regular file is refused before a byte is read.
  fd_ = OpenOrThrow(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd_);
    throw TrappedFailure(kPathFileAccessError).About(name);
  }
  OnFile(name_, [&] { ClearNonBlocking(fd_); });
}

TextReader::~TextReader() { CloseQuietly(fd_); }

bool TextReader::Fill() {
  if (eof_) return false;
  if (fd_ < 0) throw TrappedFailure(kBadFileNumber);
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kTextReadChunk);
  ssize_t got = -1;
  while ((got = sys::Read(fd_, &buffer_[old_size], kTextReadChunk)) < 0 && errno == EINTR) {
    AfterInterruption();
  }
  if (got < 0) {
    const int errnum = errno;
    buffer_.resize(old_size);
    throw TrappedFailure(ErrorNumberForErrno(errnum)).About(name_);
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
  std::string line;
  ReadLine(line);
  return line;
}

void TextReader::ReadLine(std::string& line) {
  if (AtEnd()) throw TrappedFailure(kInputPastEnd);
  std::size_t scan = pos_;
  for (;;) {
    // A plain loop: find_first_of tries each byte against the set, a call per byte.
    const auto line_end = std::find_if(buffer_.begin() + static_cast<std::ptrdiff_t>(scan),
                                       buffer_.end(), [](char c) { return c == '\r' || c == '\n'; });
    const std::size_t end = line_end == buffer_.end()
                                ? std::string::npos
                                : static_cast<std::size_t>(line_end - buffer_.begin());
    if (end == std::string::npos) {
      // No line end in what is buffered: read on, or the rest of the file is the last line.
      scan = buffer_.size() - pos_;
      if (!Fill()) {
        line.assign(buffer_, pos_);
        pos_ = buffer_.size();
        return;
      }
      scan += pos_;
      continue;
    }
    line.assign(buffer_, pos_, end - pos_);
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
    return;
  }
}

void TextReader::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  eof_ = true;
  buffer_.clear();
  pos_ = 0;
  OnFile(name_, [fd] { CloseOrThrow(fd); });
}

// ---- TextWriter ----

namespace {

constexpr std::size_t kTextWriteChunk = 64 * 1024;
constexpr mode_t kTextFileMode = 0644;

// The temporary name a text file is written under: hidden, beside the file, in its directory.
std::string TemporaryNameFor(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, base) + "." + name.substr(base) + ".new";
}

// What stands at `name` must be a file we may replace: nothing, a file, or a link (which is
// replaced itself, never written through). A directory, or a device or FIFO, is refused.
void CheckReplaceable(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) throw TrappedFailure(kPathFileAccessError).About(name);
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    throw TrappedFailure(kDeviceUnavailable).About(name);
  }
}

}  // namespace

TextWriter::TextWriter(const std::string& name) : name_(name), temporary_(TemporaryNameFor(name)) {
  CheckReplaceable(name_);
  fd_ = OpenOrThrow(temporary_, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    kTextFileMode);
}

TextWriter::~TextWriter() {
  // Left without Close (the program is unwinding from a failure or an interruption): the file
  // is not replaced, so the previous one stays whole.
  if (fd_ < 0) return;
  CloseQuietly(fd_);
  unlink(temporary_.c_str());
}

void TextWriter::WriteLine(std::string_view line) {
  if (fd_ < 0) throw TrappedFailure(kBadFileNumber);
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kTextWriteChunk) {
    const std::string chunk = std::exchange(pending_, std::string());
    OnFile(name_, [&] { WriteAll(fd_, chunk.data(), chunk.size()); });
  }
}

void TextWriter::Close() {
  if (fd_ < 0) return;
  try {
    OnFile(name_, [&] {
      WriteAll(fd_, pending_.data(), pending_.size());
      pending_.clear();
      if (sys::Fsync(fd_) != 0) ThrowForErrno(errno);
      CloseOrThrow(std::exchange(fd_, -1));
      if (sys::Rename(temporary_.c_str(), name_.c_str()) != 0) ThrowForErrno(errno);
    });
  } catch (...) {
    CloseQuietly(fd_);
    unlink(temporary_.c_str());
    throw;
  }
}

}  // namespace tabulon

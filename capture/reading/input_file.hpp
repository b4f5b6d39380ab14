// A file of the league's directory read by tabulon-capture, opened as Tabulon opens the league's
// files: without ever waiting on it, and only when it is a regular file. A FIFO named as a league
// file would otherwise hold the program for ever, or, never opened, pass for a file that is not
// there; a device or a directory is no file of a league either.
#pragma once

#include <sys/types.h>

#include <array>
#include <streambuf>
#include <string>

namespace tabulon::capture {

// "a FIFO", "a device", "a directory", "a socket", or "not a regular file", for a message.
std::string KindOfEntry(mode_t mode);

// "PATH is a FIFO, not a regular file", for a name that is there but is not a file to read.
std::string NotARegularFile(const std::string& path, mode_t mode);

// A regular file open for reading, read through a stream (std::istream in(&file)); closed with
// the object.
class InputFile : public std::streambuf {
 public:
  // Opens `path` without waiting on it; Missing() afterwards when there is no such file. Throws
  // CaptureError, naming it, for anything else that is not a regular file or cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Missing() const { return fd_ < 0; }

 protected:
  int_type underflow() override;

 private:
  std::string path_;
  int fd_ = -1;
  std::array<char, std::size_t{64} * 1024> buffer_{};
};

}  // namespace tabulon::capture

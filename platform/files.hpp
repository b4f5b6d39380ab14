// Files as the league's PC program used them: fixed-length records by number, text files read
// line by line, text files written with CR LF line ends.
//
// Every failure throws TrappedFailure with the PC error number of the failure (see
// ErrorNumberForErrno in errors.hpp), so the program's one error trap reports it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabulon {

// True only for a regular file that can be opened for reading and closed again. Never blocks
// (a FIFO is not waited on), never creates anything; a directory or device is not a file.
bool FileExists(const std::string& name);

// The name to open for a league file written by a PC program, whose names ignore letter case:
// `name` itself if it exists; otherwise the first entry of the current directory (in byte order)
// whose name differs from it only in letter case; otherwise `name` unchanged.
std::string LeagueFileName(const std::string& name);

// False when writing `name`, a file of the current directory, would write elsewhere: it is a
// symbolic link whose target lies outside the current directory (or nowhere yet). A file that
// is not there, or a link that stays inside, is fine.
bool StaysInWorkingDirectory(const std::string& name);

// True when a file name could leave the current directory or be cut short by the system: it
// holds '/' or a control character (codes 0 to 31), or it is empty.
bool IsUnsafeFileName(std::string_view name);

// A file of fixed-length records, numbered from 1, opened for reading and writing, or for reading
// only where the program never writes it (so a write-protected file can still be read). It is
// never created: opening a missing file fails with error 53.
class RecordFile {
 public:
  enum class Access { kReadWrite, kReadOnly };
  RecordFile(const std::string& name, std::size_t record_length, Access access = Access::kReadWrite);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  std::size_t RecordLength() const { return length_; }
  const std::string& Name() const { return name_; }
  // Reads record n into `record` (RecordLength() bytes). Bytes beyond the end of the file read
  // as zero. Returns how many bytes of the record the file actually held.
  std::size_t Read(int n, std::span<std::uint8_t> record);
  // Writes `record` (RecordLength() bytes) as record n, whole or not at all: a write that takes
  // only part of it fails (error 61).
  void Write(int n, std::span<const std::uint8_t> record);
  void Close();

 private:
  void CheckRecordCall(int n, std::size_t size) const;
  off_t RecordStart(int n) const;

  std::string name_;
  int fd_ = -1;
  std::size_t length_ = 0;
};

// How many bytes a TextReader asks the system for at a time; lines may be longer.
inline constexpr std::size_t kTextReadChunk = 64 * 1024;

// A text file read line by line as bytes. A line ends at CR LF, LF or CR; a Ctrl-Z (26) ends the
// file, as in PC text files; lines may be of any length; NUL bytes are ordinary characters.
class TextReader {
 public:
  explicit TextReader(const std::string& name);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  const std::string& Name() const { return name_; }
  bool AtEnd();
  // The next line without its line end; reading past the end fails with error 62.
  std::string ReadLine();
  // The same into `line`, whose room is used again: a scan reads tens of thousands of lines.
  void ReadLine(std::string& line);
  void Close();

 private:
  bool Fill();
  std::string name_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

// A text file created anew, each line ended by CR LF, written whole or not at all: the lines go
// to a temporary file beside it, which replaces the file only when Close() has written and
// synced all of them. So a save that fails or is cut short leaves the previous file whole, and
// a link in the file's place is replaced itself, never written through. A directory or a device
// of that name is refused at once (75, 68).
class TextWriter {
 public:
  explicit TextWriter(const std::string& name);
  // Without Close (a failure, an interruption), the file is left as it was.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void WriteLine(std::string_view line);
  // Writes what is buffered and puts the file in place; failures (a full disk) are reported here.
  void Close();

 private:
  std::string name_;
  std::string temporary_;
  int fd_ = -1;
  std::string pending_;
};

}  // namespace tabulon

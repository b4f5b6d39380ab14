// Text files as the PC wrote them: read line by line whatever their line ends, written with CR LF
// and put in place whole. Every failure throws TrappedFailure with the error number the user is
// shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/file_calls.hpp"

namespace tabulon {

// How many bytes a TextReader asks the system for at a time. 16 KiB reads a large download file
// in a few dozen calls and keeps the buffer small.
inline constexpr std::size_t kTextReadChunk = std::size_t{16} * 1024;

// The longest line a TextReader hands over: far beyond any line a text file of the league's holds
// (a download file's lines are some 80 bytes), and small enough that a line of any length,
// 500 MB in one line included, is read in memory that stays under a tenth of a megabyte.
inline constexpr std::size_t kLongestTextLine = std::size_t{64} * 1024;

// A text file read line by line as bytes. A line ends at CR LF, LF or CR; a Ctrl-Z (26) ends the
// file, as in PC text files; NUL bytes are ordinary characters. A line longer than
// kLongestTextLine is read through to its end without being kept, and handed over as an empty
// line, which no reader of the league's text files takes for anything: whatever it holds (a
// team's name, a player's line) counts for nothing. LongLinesPassedOver tells how many there
// were, for a reader that says so.
class TextReader {
 public:
  explicit TextReader(const std::string& name);
  // Reads the file open as `fd` from where it stands, taking it over; `name` is for messages.
  TextReader(const std::string& name, int fd) : name_(name), fd_(fd) {}

  const std::string& Name() const { return name_; }
  bool AtEnd();
  // The next line without its line end; reading past the end fails with error 62.
  std::string ReadLine();
  // The same into `line`, whose room is used again: a scan reads tens of thousands of lines.
  void ReadLine(std::string& line);
  void Close();

  // The lines longer than kLongestTextLine read so far, each handed over as an empty line, and
  // the number of the first of them (lines counted from 1), or 0 when there was none.
  std::size_t LongLinesPassedOver() const { return long_lines_; }
  std::size_t FirstLongLine() const { return first_long_line_; }

 private:
  bool Fill();
  void PassLineEnd();
  void PassOverLongLine(std::string& line);
  std::string name_;
  UniqueFd fd_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  std::size_t lines_read_ = 0;
  std::size_t long_lines_ = 0;
  std::size_t first_long_line_ = 0;
};

// A text file created anew, each line ended by CR LF, written whole or not at all, as every file
// of ours is replaced (FileReplacement): the lines go to a temporary file beside it, which
// replaces the file only when Close() has written and synced all of them, and its folder is
// synced. So a save that fails or is cut short leaves the previous file whole, and a link in the
// file's place is replaced itself, never written through. A report is a file of the league's
// folder: a directory, a device or a FIFO of that name is refused at once (75, 68).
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
  std::unique_ptr<class FileReplacement> file_;
  std::string pending_;
};

}  // namespace tabulon

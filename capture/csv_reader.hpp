// A streaming reader of comma-separated values: one record at a time, never the whole file.
//
// Quoted fields (with "" for a quote, and commas and line ends inside), CR LF, LF or CR line
// ends, a UTF-8 byte-order mark at the start and a last line without a line end are all taken.
// Blank lines are passed over. What cannot be a text table (a NUL byte, a field or record of
// absurd size, a quote left open) stops the reading with the line where it happened.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/text_encoding.hpp"

namespace tabulon::capture {

// Bounds that no sensible statistics file comes near; they keep a binary or broken file from
// growing one field or record without end.
inline constexpr std::size_t kMaxCsvFieldBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxCsvFields = 4096;

// A file that is not a readable table; what() names the line.
class CsvError : public std::runtime_error {
 public:
  CsvError(long line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  long Line() const { return line_; }

 private:
  long line_;
};

class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}

  // Reads the next record into `fields` (its earlier contents are replaced). Returns false at the
  // end of the input. Throws CsvError on a malformed file, and std::runtime_error when the input
  // cannot be read.
  bool ReadRecord(std::vector<std::string>& fields);

  // The line on which the record last read begins, counted from 1.
  long RecordLine() const { return record_line_; }

  // True while every byte read so far (at least every byte of the records read) can be UTF-8,
  // and, once the input has ended, when the whole input is UTF-8.
  bool IsUtf8() const { return at_end_ ? utf8_.Whole() : utf8_.GoodSoFar(); }

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

  // The record being read: its fields so far (the vector is reused from record to record, so
  // `count` says how many of them are this record's) and where in a field the reader is.
  struct Record {
    std::vector<std::string>& fields;
    std::size_t count = 0;
    bool quoted = false;  // tells a line holding "" from a blank line
    State state = State::kFieldStart;
  };

  // The next byte of the input, or -1 at its end.
  int NextByte();
  bool Fill();
  void StartReading();  // the first fill: a binary file refused, a byte-order mark passed over

  // Each takes one byte (or -1) into the record; those that can end it say whether it did.
  bool TakeByte(Record& record, int c);
  bool TakeUnquoted(Record& record, int c, bool line_end) const;
  void TakeQuoted(Record& record, int c);
  bool TakeAfterQuote(Record& record, int c, bool line_end) const;
  void AppendByte(Record& record, char c) const;
  void EndField(Record& record) const;

  std::istream& in_;
  std::vector<char> buffer_;
  Utf8Check utf8_;
  std::size_t pos_ = 0;
  bool at_end_ = false;
  bool started_ = false;
  bool skip_line_feed_ = false;  // a CR just ended a line; a LF right after it belongs to it
  long line_ = 1;
  long record_line_ = 0;
};

}  // namespace tabulon::capture

// A streaming reader of comma-separated values: one record at a time, never the whole file.
//
// Quoted fields (with "" for a quote, and commas and line ends inside), CR LF, LF or CR line
// ends, a UTF-8 byte-order mark at the start and a last line without a line end are all taken.
// Blank lines are passed over. What cannot be a text table (a NUL byte, a field or record of
// absurd size, a quote left open) stops the reading with the line where it happened. The time
// taken grows as the input does, however long a record is.
#pragma once

#include <cstddef>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/reading/text_encoding.hpp"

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

  // Reads the next record: `fields` is set to its fields. Returns false at the end of the input.
  // Throws CsvError on a malformed file, and std::runtime_error when the input cannot be read.
  // The fields are views into the reader's buffer, held in the reader's own storage: they stay
  // good until the next call, which is all a reader of rows needs, and nothing is copied.
  bool ReadRecord(std::span<const std::string_view>& fields);
  // The same, with the fields copied, for a caller that keeps them.
  bool ReadRecord(std::vector<std::string>& fields);

  // The line on which the record last read begins, counted from 1.
  long RecordLine() const { return record_line_; }

  // True while every byte read so far (at least every byte of the records read) can be UTF-8,
  // and, once the input has ended, when the whole input is UTF-8.
  bool IsUtf8() const { return at_end_ ? utf8_.Whole() : utf8_.GoodSoFar(); }

 private:
  // One look at the buffered bytes for the next record.
  enum class Scan {
    kRecord,  // read whole
    kBlank,   // a blank line, passed over
    kMore,    // the buffered bytes end inside it: read on, and go on from where the look stopped
  };

  // What the scan byte by byte has found of a record the buffered bytes end inside, so that the
  // next look goes on from where this one stopped: a record longer than a read is gone through
  // once, not again from its start after every read. Places are counted from the record's start,
  // which stay right when the buffer moves or grows.
  struct PartialRecord {
    bool active = false;          // a record is being read
    std::size_t resume = 0;       // where the scan goes on
    long line = 0;                // the line it has reached
    bool in_field = false;        // inside a field, which began at field_start
    bool in_quotes = false;       // that field is quoted, and its closing quote not yet found
    std::size_t field_start = 0;  // its first byte (its opening quote when quoted)
    std::size_t text_length = 0;  // a quoted field's text so far, a doubled quote counting once
    bool escaped = false;         // that text holds a doubled quote
    bool any_quoted = false;      // a field of the record was quoted: it is not a blank line
  };

  bool Fill();          // appends the next read to the buffer; false at the end of the input
  void StartReading();  // the first fill: a binary file refused, a byte-order mark passed over
  Scan ScanRecord();
  const char* ScanPlainRecord();
  Scan ScanAnyRecord();
  void MakeRoomFor(std::size_t fields);
  const char* StartField(const char* at, const char* record);
  const char* ScanQuotedText(const char* at, const char* record);
  const char* ScanUnquotedText(const char* at, const char* record);
  void EndField(std::size_t end, std::size_t length);
  bool RecordEndsAt(const char* at, long line) const;
  void TakeRecord(const char* at, long line);
  [[noreturn]] void FieldTooLong() const;

  std::istream& in_;
  // The bytes read and not yet taken are buffer_[pos_] to buffer_[end_ - 1]; buffer_[end_] is
  // always a 0, where every scan stops without looking at the length; room for a block of bytes
  // follows it, so a scan may read a block from any byte up to it.
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // The fields of the record being read, fields_[0] to fields_[count_ - 1]. There is always
  // room for the most fields a record has had and a block's worth more, so the scan of a plain
  // record writes a block's fields with no look at the room left.
  std::vector<std::string_view> fields_;
  std::size_t count_ = 0;
  std::vector<std::size_t> escaped_;  // the fields of the record being read with doubled quotes
  // The scan byte by byte's fields so far: where each starts from the record's start, its length.
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
  PartialRecord partial_;
  Utf8Check utf8_;
  bool at_end_ = false;
  bool started_ = false;
  bool skip_line_feed_ = false;  // a CR just ended a line; a LF right after it belongs to it
  long line_ = 1;
  long record_line_ = 0;
};

}  // namespace tabulon::capture

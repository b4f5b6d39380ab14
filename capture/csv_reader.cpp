// The comma-separated values reader: each record found whole in a buffer of large reads, its
// fields left where they lie.
#include "capture/csv_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tabulon::capture {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
constexpr std::size_t kBlockBytes = 64;  // looked at together by the scan of a plain record
// After the 0 that ends the buffered bytes, room for a block read from any byte up to it.
constexpr std::size_t kRoomAfterEnd = 1 + kBlockBytes;
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kNotText[] = "a NUL byte: this is not a text file";
constexpr std::size_t kFirstFields = 16;  // room for the fields of a first record

constexpr std::array<bool, 256> StopsAt(std::string_view bytes) {
  std::array<bool, 256> stops{};
  for (const char c : bytes) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}

// Where the text of an unquoted field ends, and where a scan of a quoted field's text stops (its
// quote; a line feed, to count the line; a NUL). A 0 also stands after the buffered bytes.
constexpr std::array<bool, 256> kUnquotedStops = StopsAt(std::string_view(",\r\n\0", 4));
constexpr std::array<bool, 256> kQuotedStops = StopsAt(std::string_view("\"\n\0", 3));

const char* SkipTo(const std::array<bool, 256>& stops, const char* at) {
  while (!stops[static_cast<unsigned char>(*at)]) ++at;
  return at;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kTopBits = 0x8080808080808080;

// Eight bytes as one word, the first of them its lowest byte whatever the machine's byte order.
std::uint64_t WordAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The top bit of each byte of `word` that is a comma or below it. Exact: no carry crosses from
// one byte into the next, as the sum of two numbers below 0x80 stays below 0x100.
constexpr std::uint64_t CommaOrBelow(std::uint64_t word) {
  // Added to a byte's low seven bits, this sets the top bit of those above the comma's.
  constexpr std::uint64_t kAboveComma = kOnes * (0x80 - (',' + 1));
  return ~(((word & ~kTopBits) + kAboveComma) | word) & kTopBits;
}

// The comma and every byte below it among the 64 from `block` (line ends, the quote, the NUL, the
// blank and a few signs), a bit each, bit i for block[i]: a few word operations a word, so that
// the ends of a record's fields are then found with no branch a byte.
std::uint64_t MarksIn(const char* block) {
  std::uint64_t marks = 0;
  for (std::size_t word = 0; word < kBlockBytes / 8; ++word) {
    // The top bits gathered into one byte, the first byte's lowest.
    const std::uint64_t tops = CommaOrBelow(WordAt(block + 8 * word));
    marks |= ((tops * 0x0002040810204081) >> 56) << (8 * word);
  }
  return marks;
}

// The line of the byte at `end`, counting line ends as the reader does (CR LF is one).
long LineAt(const char* bytes, std::size_t end) {
  long line = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++line;
  }
  return line;
}

// A quoted field's text with each doubled quote made one, in place; returns its new length.
std::size_t Unescape(char* text, std::size_t length) {
  char* out = text;
  for (const char* in = text; in < text + length; ++in) {
    *out++ = *in;
    if (*in == '"') ++in;  // between the quotes, every quote is doubled
  }
  return static_cast<std::size_t>(out - text);
}

}  // namespace

bool CsvReader::Fill() {
  if (at_end_) return false;
  // What is not taken yet moves to the front; a record longer than the buffer holds beside a
  // read makes it grow.
  std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
  end_ -= pos_;
  pos_ = 0;
  if (buffer_.size() < end_ + kReadChunk + kRoomAfterEnd) {
    buffer_.resize(std::max(2 * buffer_.size(), end_ + kReadChunk + kRoomAfterEnd));
  }
  in_.read(&buffer_[end_], static_cast<std::streamsize>(kReadChunk));
  if (in_.bad()) throw std::runtime_error("the file cannot be read");
  const auto got = static_cast<std::size_t>(in_.gcount());
  utf8_.Feed(std::string_view(&buffer_[end_], got));
  end_ += got;
  buffer_[end_] = '\0';
  if (got == 0) at_end_ = true;
  return got > 0;
}

void CsvReader::StartReading() {
  if (!Fill()) return;
  // A binary file is told by a NUL byte near its start, before its first bytes are taken for a
  // header row it could never be.
  const char* const bytes = buffer_.data();
  const char* const nul = std::find(bytes, bytes + end_, '\0');
  if (nul != bytes + end_) {
    throw CsvError(LineAt(bytes, static_cast<std::size_t>(nul - bytes)), kNotText);
  }
  if (end_ < sizeof kByteOrderMark) return;
  for (std::size_t i = 0; i < sizeof kByteOrderMark; ++i) {
    if (static_cast<unsigned char>(bytes[i]) != kByteOrderMark[i]) return;
  }
  pos_ = sizeof kByteOrderMark;
}

void CsvReader::FieldTooLong() const {
  throw CsvError(record_line_,
                 "a field longer than " + std::to_string(kMaxCsvFieldBytes) + " bytes");
}

// A quoted field from just after its opening quote. Returns where its closing quote ends, or
// nullptr when the buffered bytes end before it can be told; `escaped` is set when the field's
// text holds a doubled quote.
const char* CsvReader::ScanQuoted(const char* at, std::string_view& field, bool& escaped,
                                  long& line) const {
  const char* const end = buffer_.data() + end_;
  const char* const start = at;
  std::size_t length = 0;  // of the text as it will read, a doubled quote counting once
  for (;;) {
    const char* const stop = SkipTo(kQuotedStops, at);
    length += static_cast<std::size_t>(stop - at);
    if (length > kMaxCsvFieldBytes) FieldTooLong();
    at = stop;
    if (*at == '\n') {
      ++line;
      if (++length > kMaxCsvFieldBytes) FieldTooLong();
      ++at;
      continue;
    }
    if (*at == '\0') {
      if (at != end) throw CsvError(line, kNotText);
      if (!at_end_) return nullptr;
      throw CsvError(record_line_, "a quoted field is not closed");
    }
    // A quote that is the last byte buffered reads as closing here; the record's end then meets
    // the end of the buffer, and the record is looked at again once more is read.
    if (at[1] != '"') {
      field = std::string_view(start, static_cast<std::size_t>(at - start));
      return at + 1;
    }
    escaped = true;
    if (++length > kMaxCsvFieldBytes) FieldTooLong();
    at += 2;
  }
}

// A quoted field from its opening quote at `at`, into `field` (the record's field number
// `index`): returns where its closing quote ends, or nullptr when the buffered bytes end first.
const char* CsvReader::ScanQuotedField(const char* at, std::size_t index, std::string_view& field,
                                       long& line) {
  bool escaped = false;
  at = ScanQuoted(at + 1, field, escaped, line);
  if (at != nullptr && escaped) escaped_.push_back(index);
  return at;
}

// Nearly every record of a statistics file is plain: unquoted fields between commas, ended by a
// line feed. Such a record, when it has been read whole, is found here 64 bytes at a time (see
// MarksIn): returns its line feed, its fields in `fields[0]` to `fields[count - 1]`. Returns
// nullptr for any other record (a quote, a CR, a NUL, the end of the bytes read, a field too
// long, more fields than `fields` holds), which the scan byte by byte then reads, with the same
// result or the same error as for every record.
const char* CsvReader::ScanPlainRecord(std::vector<std::string_view>& fields,
                                       std::size_t& count) const {
  std::string_view* const slots = fields.data();
  const std::size_t room = fields.size();
  std::size_t found = 0;
  const char* start = buffer_.data() + pos_;  // of the field being read
  for (const char* block = start;; block += kBlockBytes) {
    for (std::uint64_t marks = MarksIn(block); marks != 0; marks &= marks - 1) {
      const char* const stop = block + std::countr_zero(marks);
      const char byte = *stop;
      if (byte != ',' && byte != '\n') {
        if (byte == '"' || byte == '\r' || byte == '\0') return nullptr;
        continue;  // a blank or a sign, in the field's text
      }
      const auto length = static_cast<std::size_t>(stop - start);
      if (found == room || length > kMaxCsvFieldBytes) return nullptr;
      slots[found++] = std::string_view(start, length);
      if (byte == '\n') {
        count = found;
        return stop;
      }
      start = stop + 1;
    }
  }
}

// Finds the record at pos_ and its fields, as views of the buffer. The reader's place, its line
// count and the line feed to pass over move on only once the record has been read whole (in
// TakeRecord), so a look that needs more bytes is simply made again from the record's start.
CsvReader::Scan CsvReader::ScanRecord(std::vector<std::string_view>& fields) {
  escaped_.clear();
  // The fields are written through a pointer into the vector, which is made longer only when a
  // record has more fields than any before it: looked at once a record, not once a field.
  fields.resize(std::min(fields.capacity(), kMaxCsvFields));
  std::size_t count = 0;
  const char* const end = ScanPlainRecord(fields, count);
  if (end == nullptr) return ScanAnyRecord(fields);
  fields.resize(count);
  TakeRecord(fields, end, line_);
  return count == 1 && fields[0].empty() ? Scan::kBlank : Scan::kRecord;
}

// Any record, a byte at a time.
CsvReader::Scan CsvReader::ScanAnyRecord(std::vector<std::string_view>& fields) {
  const char* at = buffer_.data() + pos_;
  long line = line_;
  bool quoted = false;
  std::size_t count = 0;
  std::string_view* slots = fields.data();
  std::size_t room = fields.size();
  for (;;) {
    if (count == room) {
      if (count == kMaxCsvFields) {
        throw CsvError(record_line_, "more than " + std::to_string(kMaxCsvFields) + " fields");
      }
      fields.resize(std::min(std::max(2 * room, kFirstFields), kMaxCsvFields));
      slots = fields.data();
      room = fields.size();
    }
    std::string_view& field = slots[count];
    if (*at == '"') {
      quoted = true;
      at = ScanQuotedField(at, count, field, line);
      if (at == nullptr) return Scan::kMore;
    } else {
      const char* const stop = SkipTo(kUnquotedStops, at);
      field = std::string_view(at, static_cast<std::size_t>(stop - at));
      if (field.size() > kMaxCsvFieldBytes) FieldTooLong();
      at = stop;
    }
    ++count;
    if (*at == ',') {
      ++at;
      continue;
    }
    if (!RecordEndsAt(at, line)) return Scan::kMore;
    break;
  }
  fields.resize(count);
  TakeRecord(fields, at, line);
  const bool blank = count == 1 && fields[0].empty() && !quoted;
  return blank ? Scan::kBlank : Scan::kRecord;
}

// Whether a field's end at `at` that is not a comma ends the record: a line end does, and so
// does the end of the input (the last record, without a line end); the end of the buffered bytes
// does not tell yet. Anything else is a broken file.
bool CsvReader::RecordEndsAt(const char* at, long line) const {
  if (*at == '\r' || *at == '\n') return true;
  if (*at != '\0') throw CsvError(line, "text after the closing quote of a field");
  if (at != buffer_.data() + end_) throw CsvError(line, kNotText);
  return at_end_;
}

// The record read whole, ended at `at` (its line end, or the end of the input): its doubled
// quotes made single, in place, and the reader moved on past it.
void CsvReader::TakeRecord(std::vector<std::string_view>& fields, const char* at, long line) {
  for (const std::size_t i : escaped_) {
    char* const text = buffer_.data() + (fields[i].data() - buffer_.data());
    fields[i] = std::string_view(text, Unescape(text, fields[i].size()));
  }
  skip_line_feed_ = *at == '\r';
  if (*at == '\r' || *at == '\n') {
    ++line;
    ++at;
  }
  pos_ = static_cast<std::size_t>(at - buffer_.data());
  line_ = line;
}

bool CsvReader::ReadRecord(std::vector<std::string_view>& fields) {
  if (!started_) {
    started_ = true;
    StartReading();
  }
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      fields.clear();
      return false;
    }
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (buffer_[pos_] == '\n') {  // the LF of a CR LF line end
        ++pos_;
        continue;
      }
    }
    record_line_ = line_;
    Scan scan = ScanRecord(fields);
    while (scan == Scan::kMore) {
      Fill();
      scan = ScanRecord(fields);
    }
    if (scan == Scan::kRecord) return true;
  }
}

bool CsvReader::ReadRecord(std::vector<std::string>& fields) {
  if (!ReadRecord(views_)) {
    fields.clear();
    return false;
  }
  fields.resize(views_.size());
  for (std::size_t i = 0; i < views_.size(); ++i) fields[i].assign(views_[i]);
  return true;
}

}  // namespace tabulon::capture

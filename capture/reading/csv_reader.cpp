// The comma-separated values reader: each record found whole in a buffer of large reads, its
// fields left where they lie.
#include "capture/reading/csv_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Sixteen bytes looked at side by side. The vector extension is GCC's and Clang's own; where
// the processor has SSE2 (every x86-64) a mask of them is one instruction.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 BytesAt(const char* at) {
  Bytes16 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

// Bit i set where byte i of a comparison's result is set (all its bits are, or none).
std::uint64_t MaskOf(Bytes16 result) {
#if defined(__SSE2__)
  return static_cast<std::uint16_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(result)));
#else
  std::uint64_t mask = 0;
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t word = 0;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&result) + 8 * half, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The top bits gathered into one byte, the first byte's lowest.
    mask |= (((word & 0x8080808080808080) * 0x0002040810204081) >> 56) << (8 * half);
  }
  return mask;
#endif
}

// What a plain record's scan looks for in 64 bytes, a bit each, bit i for block[i]: the commas,
// and the bytes that end a record or stop the scan (every control byte, the line feed among
// them, and the quote), which are rare and looked at one by one.
struct Marks {
  std::uint64_t commas = 0;
  std::uint64_t others = 0;
};

Marks MarksIn(const char* block) {
  Marks marks;
  for (std::size_t part = 0; part < kBlockBytes / 16; ++part) {
    const Bytes16 bytes = BytesAt(block + 16 * part);
    const unsigned shift = 16 * static_cast<unsigned>(part);
    marks.commas |= MaskOf(bytes == ',') << shift;
    marks.others |= MaskOf((bytes < ' ') | (bytes == '"')) << shift;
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
  // What is not taken yet moves to the front, once: a record longer than the buffer holds
  // beside a read stays there while it makes the buffer grow.
  if (pos_ > 0) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= pos_;
    pos_ = 0;
  }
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

namespace {

// The scan of one plain record (see CsvReader::ScanPlainRecord), a block of 64 bytes at a time.
class PlainRecordScan {
 public:
  enum class Step {
    kNextBlock,  // the record goes on into the next block
    kEnd,        // the record ends in this block, at End()
    kNotPlain,   // for the scan byte by byte
  };

  PlainRecordScan(const char* record, std::string_view* fields) : start_(record), fields_(fields) {}

  std::size_t Found() const { return found_; }  // the fields found so far
  const char* End() const { return end_; }      // the record's line feed

  // The block's commas end fields, except between quotes; its rare bytes are looked at one by
  // one, each after the commas before it.
  Step Read(const char* block) {
    auto [commas, others] = MarksIn(block);
    for (;;) {
      const int next = std::countr_zero(others);  // 64 for none
      const std::uint64_t ends = next == 64 ? commas : commas & ((std::uint64_t{1} << next) - 1);
      commas ^= ends;
      if (!quoted_) EndFields(block, ends);
      if (others == 0) return Step::kNextBlock;
      others &= others - 1;
      if (const Step step = TakeRare(block + next); step != Step::kNextBlock) return step;
    }
  }

  // The quoted fields' views, which ended a byte after their text, at the comma after the
  // closing quote, cut to their text.
  void EndQuotedFields() const {
    for (std::size_t i = 0; i < closed_count_; ++i) fields_[closed_[i]].remove_suffix(1);
  }

 private:
  // One field ends at each comma of `ends`, with no branch of its own. (Kept in locals in the
  // loop: a field's view is written through a pointer the members could be reached by.)
  void EndFields(const char* block, std::uint64_t ends) {
    std::size_t found = found_;
    const char* start = start_;
    for (; ends != 0; ends &= ends - 1) {
      const char* const stop = block + std::countr_zero(ends);
      fields_[found++] = std::string_view(start, static_cast<std::size_t>(stop - start));
      start = stop + 1;
    }
    found_ = found;
    start_ = start;
  }

  void EndField(const char* stop) {
    fields_[found_++] = std::string_view(start_, static_cast<std::size_t>(stop - start_));
    start_ = stop + 1;
  }

  // A rare byte at `at`: a quote, the line feed or another control byte.
  Step TakeRare(const char* at) {
    switch (*at) {
      case '"': return TakeQuote(at);
      case '\n':
        if (quoted_) return Step::kNotPlain;  // a line end inside quotes, for its line count
        EndField(at);
        end_ = at;
        return Step::kEnd;
      case '\r':
      case '\0': return Step::kNotPlain;
      default: return Step::kNextBlock;  // any other control byte (a tab, say) is text
    }
  }

  Step TakeQuote(const char* at) {
    if (!quoted_) {
      if (at != start_) return Step::kNotPlain;  // a quote inside the field's text
      start_ = at + 1;
    } else {
      // A closing quote is followed by the comma or line end that ends the field; anything
      // else (a doubled quote, text) is for the scan byte by byte.
      if ((at[1] != ',' && at[1] != '\n') || closed_count_ == closed_.size()) {
        return Step::kNotPlain;
      }
      closed_[closed_count_++] = found_;
    }
    quoted_ = !quoted_;
    return Step::kNextBlock;
  }

  const char* start_;  // of the field being read, after its opening quote if it has one
  const char* end_ = nullptr;
  std::string_view* fields_;
  std::size_t found_ = 0;
  bool quoted_ = false;                  // between a field's opening and closing quotes
  std::array<std::size_t, 4> closed_{};  // the quoted fields found
  std::size_t closed_count_ = 0;
};

}  // namespace

// Nearly every record of a statistics file is plain: fields between commas, ended by a line
// feed, a field quoted only where its text holds a comma. Such a record, when it has been read
// whole, is found here 64 bytes at a time (see MarksIn), each field between two rare bytes with
// no branch of its own: returns its line feed, its fields in fields_[0] to fields_[count_ - 1].
// Returns nullptr for any other record (a quote inside a field's text or doubled, a line end
// inside quotes, a CR, a NUL, the end of the bytes read, a record longer than a field may be or
// with more fields than a record may have, or than there is room for), which the scan byte by
// byte then reads, with the same result or the same error as for every record.
const char* CsvReader::ScanPlainRecord() {
  const char* const record = buffer_.data() + pos_;
  PlainRecordScan scan(record, fields_.data());
  for (const char* block = record;; block += kBlockBytes) {
    // A block ends at most 64 fields, and its last may end the record.
    if (scan.Found() + kBlockBytes + 1 > fields_.size()) return nullptr;
    const PlainRecordScan::Step step = scan.Read(block);
    if (step == PlainRecordScan::Step::kNotPlain) return nullptr;
    if (step == PlainRecordScan::Step::kEnd) break;
  }
  // A record no longer than a field may be has no field too long.
  const auto length = static_cast<std::size_t>(scan.End() - record);
  if (length > kMaxCsvFieldBytes || scan.Found() > kMaxCsvFields) return nullptr;
  scan.EndQuotedFields();
  count_ = scan.Found();
  return scan.End();
}

// Room for a record of `fields` fields and a block's worth more, for the scan of a plain record.
void CsvReader::MakeRoomFor(std::size_t fields) {
  const std::size_t room = fields + kBlockBytes + 1;
  if (fields_.size() < room) fields_.resize(std::max(room, 2 * fields_.size()));
}

// Finds the record at pos_ and its fields, as views of the buffer. The reader's place and its
// line count move on only once the record has been read whole (in TakeRecord); a record the
// buffered bytes end inside is gone on with from where the last look stopped (partial_).
CsvReader::Scan CsvReader::ScanRecord() {
  if (partial_.active) return ScanAnyRecord();
  escaped_.clear();
  const char* const end = ScanPlainRecord();
  if (end == nullptr) return ScanAnyRecord();
  const bool blank = end == buffer_.data() + pos_;  // nothing before the line end
  TakeRecord(end, line_);
  return blank ? Scan::kBlank : Scan::kRecord;
}

// Any record, a byte at a time, from where the last look at it stopped.
CsvReader::Scan CsvReader::ScanAnyRecord() {
  const char* const record = buffer_.data() + pos_;
  if (!partial_.active) {
    partial_ = PartialRecord{.active = true, .line = line_};
    spans_.clear();
  }
  const char* const end = buffer_.data() + end_;
  const char* at = record + partial_.resume;
  for (;;) {
    if (!partial_.in_field) {
      // A field's first byte says whether it is quoted: a field is begun only once it is read.
      if (at == end && !at_end_) {
        partial_.resume = static_cast<std::size_t>(at - record);
        return Scan::kMore;
      }
      at = StartField(at, record);
    }
    at = partial_.in_quotes ? ScanQuotedText(at, record) : ScanUnquotedText(at, record);
    if (at == nullptr) return Scan::kMore;
    if (*at == ',') {
      ++at;
      continue;
    }
    if (!RecordEndsAt(at, partial_.line)) {
      partial_.resume = static_cast<std::size_t>(at - record);
      return Scan::kMore;
    }
    break;
  }
  count_ = spans_.size();
  MakeRoomFor(count_);
  for (std::size_t i = 0; i < count_; ++i) {
    fields_[i] = std::string_view(record + spans_[i].first, spans_[i].second);
  }
  partial_.active = false;
  TakeRecord(at, partial_.line);
  const bool blank = count_ == 1 && fields_[0].empty() && !partial_.any_quoted;
  return blank ? Scan::kBlank : Scan::kRecord;
}

// A field begins at `at`: returns where its text begins, after its opening quote if it has one.
const char* CsvReader::StartField(const char* at, const char* record) {
  if (spans_.size() == kMaxCsvFields) {
    throw CsvError(record_line_, "more than " + std::to_string(kMaxCsvFields) + " fields");
  }
  partial_.in_field = true;
  partial_.field_start = static_cast<std::size_t>(at - record);
  partial_.in_quotes = *at == '"';
  if (!partial_.in_quotes) return at;
  partial_.any_quoted = true;
  partial_.text_length = 0;
  partial_.escaped = false;
  return at + 1;
}

// The field ends `end` bytes from the record's start, its text `length` bytes before that.
void CsvReader::EndField(std::size_t end, std::size_t length) {
  if (partial_.escaped) escaped_.push_back(spans_.size());
  spans_.emplace_back(end - length, length);
  partial_.in_field = false;
  partial_.in_quotes = false;
  partial_.escaped = false;
}

// A quoted field's text from `at`. Returns where its closing quote ends, or nullptr when the
// buffered bytes end before that can be told, the place to go on from kept. A quote that is
// the last byte buffered may be the first of a doubled quote: it is looked at again once more
// is read.
const char* CsvReader::ScanQuotedText(const char* at, const char* record) {
  const char* const end = buffer_.data() + end_;
  const auto wait_at = [&](const char* place) {
    partial_.resume = static_cast<std::size_t>(place - record);
    return nullptr;
  };
  for (;;) {
    const char* const stop = SkipTo(kQuotedStops, at);
    partial_.text_length += static_cast<std::size_t>(stop - at);
    if (partial_.text_length > kMaxCsvFieldBytes) FieldTooLong();
    at = stop;
    if (*at == '\n') {
      ++partial_.line;
      if (++partial_.text_length > kMaxCsvFieldBytes) FieldTooLong();
      ++at;
      continue;
    }
    if (*at == '\0') {
      if (at != end) throw CsvError(partial_.line, kNotText);
      if (!at_end_) return wait_at(at);
      throw CsvError(record_line_, "a quoted field is not closed");
    }
    if (at + 1 == end && !at_end_) return wait_at(at);
    if (at[1] != '"') {
      const auto text_end = static_cast<std::size_t>(at - record);
      const std::size_t text_begin = partial_.field_start + 1;
      EndField(text_end, text_end - text_begin);
      return at + 1;
    }
    partial_.escaped = true;
    if (++partial_.text_length > kMaxCsvFieldBytes) FieldTooLong();
    at += 2;
  }
}

// An unquoted field's text from `at`: returns where it ends, or nullptr when the buffered bytes
// end before it does, the place to go on from kept.
const char* CsvReader::ScanUnquotedText(const char* at, const char* record) {
  const char* const stop = SkipTo(kUnquotedStops, at);
  const auto stop_place = static_cast<std::size_t>(stop - record);
  const std::size_t length = stop_place - partial_.field_start;
  if (length > kMaxCsvFieldBytes) FieldTooLong();
  if (stop == buffer_.data() + end_ && !at_end_) {
    partial_.resume = stop_place;
    return nullptr;
  }
  EndField(stop_place, length);
  return stop;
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
void CsvReader::TakeRecord(const char* at, long line) {
  for (const std::size_t i : escaped_) {
    char* const text = buffer_.data() + (fields_[i].data() - buffer_.data());
    fields_[i] = std::string_view(text, Unescape(text, fields_[i].size()));
  }
  skip_line_feed_ = *at == '\r';
  if (*at == '\r' || *at == '\n') {
    ++line;
    ++at;
  }
  pos_ = static_cast<std::size_t>(at - buffer_.data());
  line_ = line;
}

bool CsvReader::ReadRecord(std::span<const std::string_view>& fields) {
  if (!started_) {
    started_ = true;
    MakeRoomFor(kFirstFields);
    StartReading();
  }
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      fields = {};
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
    Scan scan = ScanRecord();
    while (scan == Scan::kMore) {
      Fill();
      scan = ScanRecord();
    }
    if (scan == Scan::kRecord) {
      fields = std::span(fields_.data(), count_);
      return true;
    }
  }
}

bool CsvReader::ReadRecord(std::vector<std::string>& fields) {
  std::span<const std::string_view> views;
  if (!ReadRecord(views)) {
    fields.clear();
    return false;
  }
  fields.assign(views.begin(), views.end());
  return true;
}

}  // namespace tabulon::capture

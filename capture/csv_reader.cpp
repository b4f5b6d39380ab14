// The comma-separated values reader: a byte-at-a-time state machine over a fixed buffer.
#include "capture/csv_reader.hpp"

#include <algorithm>
#include <string_view>

namespace tabulon::capture {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kNotText[] = "a NUL byte: this is not a text file";

// The line of the byte at `end`, counting line ends as the reader does (CR LF is one).
long LineAt(const std::vector<char>& bytes, std::size_t end) {
  long line = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++line;
  }
  return line;
}

}  // namespace

bool CsvReader::Fill() {
  if (at_end_) return false;
  buffer_.resize(kReadChunk);
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (in_.bad()) throw std::runtime_error("the file cannot be read");
  buffer_.resize(static_cast<std::size_t>(in_.gcount()));
  utf8_.Feed(std::string_view(buffer_.data(), buffer_.size()));
  pos_ = 0;
  if (buffer_.empty()) at_end_ = true;
  return !at_end_;
}

int CsvReader::NextByte() {
  for (;;) {
    if (pos_ == buffer_.size() && !Fill()) return -1;
    const auto c = static_cast<unsigned char>(buffer_[pos_++]);
    const bool after_cr = skip_line_feed_;
    skip_line_feed_ = false;
    if (c == '\n' && after_cr) continue;  // the LF of a CR LF line end
    return c;
  }
}

void CsvReader::StartReading() {
  if (!Fill()) return;
  // A binary file is told by a NUL byte near its start, before its first bytes are taken for a
  // header row it could never be.
  const auto nul = std::find(buffer_.begin(), buffer_.end(), '\0');
  if (nul != buffer_.end()) {
    throw CsvError(LineAt(buffer_, static_cast<std::size_t>(nul - buffer_.begin())), kNotText);
  }
  if (buffer_.size() < sizeof kByteOrderMark) return;
  for (std::size_t i = 0; i < sizeof kByteOrderMark; ++i) {
    if (static_cast<unsigned char>(buffer_[i]) != kByteOrderMark[i]) return;
  }
  pos_ = sizeof kByteOrderMark;
}

void CsvReader::EndField(Record& record) const {
  if (record.count == kMaxCsvFields) {
    throw CsvError(record_line_, "more than " + std::to_string(kMaxCsvFields) + " fields");
  }
  if (record.fields.size() == record.count) record.fields.emplace_back();
  record.fields[record.count].clear();
  ++record.count;
}

void CsvReader::AppendByte(Record& record, char c) const {
  std::string& field = record.fields[record.count - 1];
  if (field.size() == kMaxCsvFieldBytes) {
    throw CsvError(record_line_,
                   "a field longer than " + std::to_string(kMaxCsvFieldBytes) + " bytes");
  }
  field.push_back(c);
}

bool CsvReader::TakeUnquoted(Record& record, int c, bool line_end) const {
  if (c < 0 || line_end) return true;
  if (c == ',') {
    EndField(record);
    record.state = State::kFieldStart;
  } else if (c == '"' && record.state == State::kFieldStart) {
    record.quoted = true;
    record.state = State::kQuoted;
  } else {
    AppendByte(record, static_cast<char>(c));
    record.state = State::kUnquoted;
  }
  return false;
}

void CsvReader::TakeQuoted(Record& record, int c) {
  if (c < 0) throw CsvError(record_line_, "a quoted field is not closed");
  if (c == '"') {
    record.state = State::kQuoteInQuoted;
    return;
  }
  if (c == '\n') ++line_;
  AppendByte(record, static_cast<char>(c));
}

bool CsvReader::TakeAfterQuote(Record& record, int c, bool line_end) const {
  if (c < 0 || line_end) return true;
  if (c == ',') {
    EndField(record);
    record.state = State::kFieldStart;
  } else if (c == '"') {
    AppendByte(record, '"');
    record.state = State::kQuoted;
  } else {
    throw CsvError(line_, "text after the closing quote of a field");
  }
  return false;
}

bool CsvReader::TakeByte(Record& record, int c) {
  if (c == 0) throw CsvError(line_, kNotText);
  const bool line_end = c == '\n' || c == '\r';
  if (line_end && record.state != State::kQuoted) {
    ++line_;
    skip_line_feed_ = c == '\r';
  }
  switch (record.state) {
    case State::kFieldStart:
    case State::kUnquoted: return TakeUnquoted(record, c, line_end);
    case State::kQuoted: TakeQuoted(record, c); return false;
    case State::kQuoteInQuoted: return TakeAfterQuote(record, c, line_end);
  }
  return false;
}

bool CsvReader::ReadRecord(std::vector<std::string>& fields) {
  if (!started_) {
    started_ = true;
    StartReading();
  }
  for (;;) {
    int c = NextByte();
    if (c < 0) {
      fields.clear();
      return false;
    }
    record_line_ = line_;
    Record record{fields};
    EndField(record);  // opens the first field
    while (!TakeByte(record, c)) c = NextByte();
    fields.resize(record.count);
    if (record.count == 1 && fields[0].empty() && !record.quoted) continue;  // a blank line
    return true;
  }
}

}  // namespace tabulon::capture

// The check of a fetched body: what its first bytes show it to be, whether it ends where a line
// ends, and a reading of it whole by the capture's own CSV reader against the season reader's
// header.
#include "capture/fetching/fetched_body.hpp"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string_view>

#include "capture/reading/capture_error.hpp"
#include "capture/reading/csv_reader.hpp"
#include "capture/reading/season_totals.hpp"

namespace tabulon::capture {
namespace {

// Enough of the start to see what a page or document is: its first tag or bracket comes early.
constexpr std::size_t kHeadBytes = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kSent[] = "the server sent ";
constexpr char kInstead[] = " instead of the statistics file";

std::string ReadHead(std::istream& body) {
  std::string head(kHeadBytes, '\0');
  body.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (body.bad()) throw std::runtime_error("the file cannot be read");
  head.resize(static_cast<std::size_t>(body.gcount()));
  return head;
}

// The head from its first byte that is not a byte-order mark or white space.
std::string_view FirstText(std::string_view head) {
  if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
  const std::size_t text = head.find_first_not_of(" \t\r\n");
  return text == std::string_view::npos ? std::string_view() : head.substr(text);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [](char a, char b) { return Lower(a) == b; }) != text.end();
}

// What the first bytes show the body to be when they show it is no table: a binary file (a NUL
// byte), a page or document of markup, or JSON (an API's answer, a rate limit's among them).
std::optional<std::string> DocumentInstead(std::string_view head) {
  const std::string_view text = FirstText(head);
  if (head.find('\0') != std::string_view::npos) return "a binary file";
  if (text.starts_with('<')) {
    // A storage service's error is an XML document; anything else in tags is taken as a page.
    const bool html = ContainsNoCase(text, "<html") || ContainsNoCase(text, "<!doctype html");
    return !html && text.starts_with("<?xml") ? "an XML document" : "an HTML page";
  }
  if (text.starts_with('{') || text.starts_with('[')) return "a JSON document";
  return std::nullopt;
}

// Whether the body's last byte ends a line.
bool EndsWithLineEnd(std::istream& body) {
  body.clear();
  body.seekg(-1, std::ios::end);
  const int last = body.get();
  if (body.bad()) throw std::runtime_error("the file cannot be read");
  return last == '\n' || last == '\r';
}

std::string HeaderFault(std::span<const std::string_view> header) {
  try {
    RequireStatisticsHeader(header);
    return {};
  } catch (const CaptureError& error) {
    return std::string(kSent) + "a CSV file without the columns the capture needs: " + error.what();
  }
}

// The body read whole as the capture will read it: a header it can use, and rows as wide.
std::optional<std::string> TableFault(std::istream& body) {
  CsvReader reader(body);
  std::span<const std::string_view> fields;
  try {
    if (!reader.ReadRecord(fields)) return std::string(kSent) + "an empty file";
    if (std::string fault = HeaderFault(fields); !fault.empty()) return fault;
    const std::size_t width = fields.size();
    while (reader.ReadRecord(fields)) {
      if (fields.size() == width) continue;
      return std::string(kSent) + "a broken CSV file: line " + std::to_string(reader.RecordLine()) +
             " has " + std::to_string(fields.size()) + " fields where the header has " +
             std::to_string(width);
    }
  } catch (const CsvError& error) {
    return std::string(kSent) + "a broken CSV file: " + error.what();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FetchedBodyFault(std::istream& body, bool length_announced) {
  const std::string head = ReadHead(body);
  if (FirstText(head).empty() && head.size() < kHeadBytes) {
    return std::string(kSent) + "an empty file";
  }
  if (const std::optional<std::string> document = DocumentInstead(head)) {
    return kSent + *document + kInstead;
  }
  if (!length_announced && !EndsWithLineEnd(body)) {
    return "the transfer was cut short: the file ends inside a line";
  }
  body.clear();
  body.seekg(0);
  return TableFault(body);
}

}  // namespace tabulon::capture

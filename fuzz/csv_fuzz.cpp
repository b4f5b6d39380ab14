// Fuzz target: any bytes read as a CSV file. The reader either reads records or stops with
// CsvError; records it reads, written out again with every field quoted, read back the same;
// the season sums over the same bytes, each player's weeks kept, end either with totals or with
// CaptureError, and so does reading them as the league's player register, whose links written
// out read back the same; the check of a fetched body gives a reason or keeps it, never more,
// and keeps a body whose length was not announced only when it ends with a line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "capture/fetching/fetched_body.hpp"
#include "capture/matching/player_register.hpp"
#include "capture/reading/capture_error.hpp"
#include "capture/reading/csv_reader.hpp"
#include "capture/reading/season_totals.hpp"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Reads every record, or returns false when the reader stops with CsvError.
bool ReadAll(const std::string& text, Records& records) {
  std::istringstream in(text);
  tabulon::capture::CsvReader reader(in);
  std::vector<std::string> fields;
  try {
    while (reader.ReadRecord(fields)) records.push_back(fields);
  } catch (const tabulon::capture::CsvError&) {
    return false;
  }
  return true;
}

std::string Quoted(const Records& records) {
  std::string text;
  for (const auto& record : records) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      text += i == 0 ? "\"" : ",\"";
      for (const char c : record[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

void SumSeason(const std::string& text) {
  std::istringstream in(text);
  tabulon::capture::SeasonFilter filter;
  filter.week = 3;
  filter.by_week = true;  // the weeks kept as well as the sums, as with a league
  try {
    const tabulon::capture::SeasonTotals totals = tabulon::capture::ReadSeasonTotals(in, filter);
    // Every player's weeks are there to be read, and only his.
    for (std::size_t p = 0; p < totals.players.size(); ++p) {
      totals.weekly.Through(p, tabulon::capture::kLastWeek);
    }
    if (totals.weekly.Kept() != (totals.counted_rows > 0)) std::abort();
  } catch (const tabulon::capture::CaptureError&) {
  }
}

void ReadRegister(const std::string& text) {
  std::istringstream in(text);
  std::vector<tabulon::capture::Link> links;
  try {
    links = tabulon::capture::ParseRegister(in);
  } catch (const tabulon::capture::CaptureError&) {
    return;
  }
  const std::string written = tabulon::capture::FormatRegister(links);
  std::istringstream again(written);
  if (tabulon::capture::FormatRegister(tabulon::capture::ParseRegister(again)) != written) {
    std::abort();
  }
}

void CheckFetchedBody(const std::string& text) {
  for (const bool length_announced : {true, false}) {
    std::istringstream in(text);
    const bool kept = !tabulon::capture::FetchedBodyFault(in, length_announced);
    const bool line_end = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    if (kept && !length_announced && !line_end) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Records records;
  if (ReadAll(text, records)) {
    Records again;
    if (!ReadAll(Quoted(records), again) || again != records) std::abort();
  }
  SumSeason(text);
  ReadRegister(text);
  CheckFetchedBody(text);
  return 0;
}

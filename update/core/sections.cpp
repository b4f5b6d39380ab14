// The section readers: one scheme for all five sections, driven by the columns each section
// takes and the record fields each column feeds.
#include "update/core/sections.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "platform/core/rounding.hpp"
#include "platform/core/text.hpp"

namespace tabulon {
namespace {

// A rounded figure that a 16-bit field can hold.
bool FitsWhole(float rounded) {
  return std::isfinite(rounded) && rounded >= -32768.0f && rounded <= 32767.0f;
}

// Stores one column's figures in `record`. Returns false when a figure cannot be stored as it
// is (out of range for its field, or not a finite number): such a record is then not written at
// all, rather than written wrapped or clamped.
bool ApplyColumn(const SectionColumn& column, float value, bool bench, PlayerRecord& record) {
  const float stored = column.season != nullptr ? static_cast<float>(record.*column.season)
                                                : record.*column.season_single;
  const float week = bench ? 0.0f : value - stored;
  if (column.week != nullptr) {
    const float rounded = NearestWhole(week);  // half to even, as the default rounding mode
    if (!FitsWhole(rounded)) return false;
    record.*column.week = static_cast<std::int16_t>(rounded);
  } else {
    if (!std::isfinite(week)) return false;
    record.*column.week_single = week;
  }
  const std::optional<float> season = StoredSeasonValue(column, value);
  if (!season) return false;
  if (column.season != nullptr) {
    record.*column.season = static_cast<std::int16_t>(*season);
  } else {
    record.*column.season_single = *season;
  }
  return true;
}

// The entries a line names, kept across a section's lines so that a line costs no allocation.
using NamedEntries = std::vector<std::size_t>;

// True when a line met inside a section belongs to what follows the section: the header of a
// section, or the name of another NFL team's block. Such a line ends the section unconsumed, so
// a section whose totals line is missing cannot swallow the next team's block.
bool EndsSectionUnread(const std::string& line, int current_team) {
  if (IsSectionHeader(line)) return true;
  const std::uint32_t current =
      current_team >= 1 && current_team <= kTeamCount ? TeamBit(current_team) : std::uint32_t{0};
  return (TeamsNamedIn(line) & ~current) != 0;
}

// Values 1 to 20 of a player line's statistics part: its blank-separated words 1 to 20, each
// read as NumericValue reads it; the words it does not have are 0. As SplitWords would split
// "x " + the part, without copying a word: this runs for every player line of the download.
// False when word 1 is no number.
bool ReadValues(std::string_view stats, LineValues& values) {
  values.fill(0.0f);
  // The words are a few bytes each: looked at a byte at a time, not by a library search whose
  // call costs more than the word.
  std::size_t at = 0;
  for (std::size_t word = 1; word < values.size(); ++word) {
    while (at < stats.size() && stats[at] == ' ') ++at;
    if (at == stats.size()) return word > 1;
    std::size_t end = at;
    while (end < stats.size() && stats[end] != ' ') ++end;
    const std::string_view text = stats.substr(at, end - at);
    if (word == 1 && !BeginsWithNumber(text)) return false;
    values[word] = NumericValue(text);
    at = end;
  }
  return true;
}

// Handles one player line: every entry of the current team whose name begins with the line's
// name prefix is handed to the taker with the line's statistics.
void HandlePlayerLine(int current_team, const std::string& line, const StarterLookup& players,
                      NamedEntries& named, const SectionFormat& format, EntryTaker& taker) {
  std::string_view prefix = std::string_view(line).substr(0, kNameColumns);
  prefix = prefix.substr(0, prefix.find_last_not_of(' ') + 1);  // the line starts non-blank
  // A name too long for its columns spills into the statistics; taking the rest of the name
  // as the first figure would shift every column, so such a line is not used at all.
  LineValues values;
  if (!ReadValues(std::string_view(line).substr(kNameColumns), values)) return;
  players.Find(current_team, prefix, named);
  for (const std::size_t i : named) taker.Take(i, format, values);
}

}  // namespace

std::optional<float> StoredSeasonValue(const SectionColumn& column, float value) {
  if (column.season == nullptr) return std::isfinite(value) ? std::optional(value) : std::nullopt;
  const float rounded = NearestWhole(value);
  return FitsWhole(rounded) ? std::optional(rounded) : std::nullopt;
}

void RecordWriter::Take(std::size_t entry, const SectionFormat& format, const LineValues& values) {
  StarterEntry& indexed = state_.Index[entry];
  // Ctrl+C or a signal stops the update here, between two records, never inside one.
  core_.observer.MayStop();
  state_.TeamFiles.Read(core_.owners, indexed.OwnerNumber, indexed.RecordNumber, record_);
  const bool bench = record_.Slot == kBenchSlot;
  for (const SectionColumn& column : format.columns) {
    if (!ApplyColumn(column, values[static_cast<std::size_t>(column.word)], bench, record_)) {
      return;
    }
  }
  state_.TeamFiles.Write(core_.owners, indexed.OwnerNumber, indexed.RecordNumber, record_);
  indexed.Updated = 1;
  core_.observer.PlayerWritten(WrittenPlayer{indexed, record_, format.columns});
}

void ReadSection(int current_team, DownloadStream& download, const StarterLookup& players,
                 const SectionFormat& format, EntryTaker& taker) {
  NamedEntries named;
  std::string line;  // its room used again for every line
  for (int i = 1; i <= kSectionLines; ++i) {
    if (download.AtEnd()) return;
    download.ReadLine(line);
    TrimAndUpperCase(line);
    if (EndsSectionUnread(line, current_team)) {
      download.PutBack(std::move(line));
      return;
    }
    if (IsTotalsLine(line)) return;  // the section's end, consumed
    if (line.size() <= kNameColumns) continue;
    HandlePlayerLine(current_team, line, players, named, format, taker);
  }
}

}  // namespace tabulon

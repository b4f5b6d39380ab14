// The section readers: one scheme for all five sections, driven by a table of the columns each
// section takes and the record fields each column feeds.
#include "update/sections.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "screenkit/screen_services.hpp"
#include "platform/text.hpp"

namespace tabulon {
namespace {

constexpr int kSectionLines = 50;
constexpr std::size_t kNameColumns = 15;

// One statistics column: the stat word it is taken from, the label shown before its weekly
// figure, and the weekly and season fields it feeds (16-bit or single, one of each pair set).
struct Column {
  int word;
  std::string_view label;
  std::int16_t PlayerRecord::*week = nullptr;
  float PlayerRecord::*week_single = nullptr;
  std::int16_t PlayerRecord::*season = nullptr;
  float PlayerRecord::*season_single = nullptr;
};

constexpr std::array kPassing = {
    Column{1, "PASSING: ATT:", &PlayerRecord::WeekPassAtt, nullptr, &PlayerRecord::SeasonPassAtt},
    Column{2, " COMP:", &PlayerRecord::WeekPassComp, nullptr, &PlayerRecord::SeasonPassComp},
    Column{4, " YARDS:", &PlayerRecord::WeekPassYards, nullptr, nullptr,
           &PlayerRecord::SeasonPassYards},
    Column{6, " TD:", &PlayerRecord::WeekPassTD, nullptr, &PlayerRecord::SeasonPassTD},
    Column{8, " INT:", &PlayerRecord::WeekPassInt, nullptr, &PlayerRecord::SeasonPassInt},
};

constexpr std::array kReceiving = {
    Column{1, "RECEIVING: NO:", &PlayerRecord::WeekRec, nullptr, &PlayerRecord::SeasonRec},
    Column{2, " YARDS:", &PlayerRecord::WeekRecYards, nullptr, &PlayerRecord::SeasonRecYards},
    Column{5, " TDs: ", &PlayerRecord::WeekRecTD, nullptr, &PlayerRecord::SeasonRecTD},
};

constexpr std::array kRushing = {
    Column{1, "RUSHING: ATT:", &PlayerRecord::WeekRushAtt, nullptr, &PlayerRecord::SeasonRushAtt},
    Column{2, " YARDS:", &PlayerRecord::WeekRushYards, nullptr, &PlayerRecord::SeasonRushYards},
    Column{5, " TDs:", &PlayerRecord::WeekRushTD, nullptr, &PlayerRecord::SeasonRushTD},
};

constexpr std::array kInterceptions = {
    Column{1, "INTERCEPTIONS:", &PlayerRecord::WeekDefInt, nullptr, &PlayerRecord::SeasonDefInt},
    Column{5, " TDs:", &PlayerRecord::WeekDefTD, nullptr, &PlayerRecord::SeasonDefTD},
};

constexpr std::array kSacks = {
    Column{1, "QB SACKS:", nullptr, &PlayerRecord::WeekSacks, nullptr, &PlayerRecord::SeasonSacks},
};

using Values = std::array<float, 21>;

bool Contains(const std::string& line, std::string_view part) {
  return line.find(part) != std::string::npos;
}

bool HasComma(const std::string& line) { return Contains(line, ","); }

// A rounded figure that a 16-bit field can hold.
bool FitsWhole(float rounded) {
  return std::isfinite(rounded) && rounded >= -32768.0f && rounded <= 32767.0f;
}

// Stores one column's figures in `record` and appends the weekly figure to `shown`. Returns
// false when a figure cannot be stored as it is (out of range for its field, or not a finite
// number): such a record is then not written at all, rather than written wrapped or clamped.
bool ApplyColumn(const Column& column, float value, bool bench, PlayerRecord& record,
                 std::string& shown) {
  const float stored = column.season != nullptr ? static_cast<float>(record.*column.season)
                                                : record.*column.season_single;
  const float week = bench ? 0.0f : value - stored;
  shown += column.label;
  if (column.week != nullptr) {
    const float rounded = std::nearbyint(week);  // half to even in the default rounding mode
    if (!FitsWhole(rounded)) return false;
    record.*column.week = static_cast<std::int16_t>(rounded);
    shown += FormatInteger(static_cast<long>(rounded));
  } else {
    if (!std::isfinite(week)) return false;
    record.*column.week_single = week;
    shown += FormatSingle(week);
  }
  if (column.season != nullptr) {
    const float rounded = std::nearbyint(value);
    if (!FitsWhole(rounded)) return false;
    record.*column.season = static_cast<std::int16_t>(rounded);
  } else {
    if (!std::isfinite(value)) return false;
    record.*column.season_single = value;
  }
  return true;
}

// Prints `text` as CenterText(text, width) gives it, without making the centred copy: every
// player shown is two such rows.
void PrintCentered(Console& console, std::string_view text, int width) {
  const std::size_t start = text.find_first_not_of(' ');
  text = start == std::string_view::npos
             ? std::string_view()
             : text.substr(start, text.find_last_not_of(' ') - start + 1);
  const long spare = static_cast<long>(width) - static_cast<long>(text.size());
  std::array<char, kScreenColumns> row;
  if (spare <= 0 || static_cast<std::size_t>(width) > row.size()) {
    std::string line(text);
    console.Print(CenterText(line, width));
    return;
  }
  // Built in place and printed in one piece: one screen change, not three.
  row.fill(' ');
  std::copy(text.begin(), text.end(), row.begin() + spare / 2);
  console.Print(std::string_view(row.data(), static_cast<std::size_t>(width)));
}

void ShowPlayer(Console& console, int& display_count, const std::string& name_line,
                const std::string& figure_line) {
  AlternateColors(console, display_count);
  PrintCentered(console, name_line, kScreenColumns);
  console.NewLine();
  PrintCentered(console, figure_line, kScreenColumns);
  console.NewLine();
}

// Updates the record of one index entry from a player line's values, shows it unless the player
// is on the bench, and pauses after it in pause mode 2.
void UpdateEntry(UpdateContext& ctx, RunState& state, StarterEntry& entry,
                 std::span<const Column> columns, const Values& values) {
  // Ctrl+C or a signal stops the update here, between two records, never inside one.
  ctx.console.CheckInterrupt();
  constexpr std::size_t kLongestFigureLine = 64;  // the passing line, figures at their widest
  std::string figure_line;
  figure_line.reserve(kLongestFigureLine);
  bool bench = false;
  PlayerRecord record = state.team_files.Read(ctx.owners, entry.OwnerNumber, entry.RecordNumber);
  bench = record.Slot == kBenchSlot;
  for (const Column& column : columns) {
    if (!ApplyColumn(column, values[static_cast<std::size_t>(column.word)], bench, record,
                     figure_line)) {
      return;
    }
  }
  state.team_files.Write(ctx.owners, entry.OwnerNumber, entry.RecordNumber, record);
  entry.Updated = 1;
  if (bench) return;
  const std::string& slot = SlotName(record.Slot);
  const std::string& team = TeamName(record.NflTeam);
  std::string name_line;
  name_line.reserve(record.Name.size() + slot.size() + team.size() + 4);
  name_line.append(record.Name).append("  ").append(slot).append("  ").append(team);
  ShowPlayer(ctx.console, state.DisplayCount, name_line, figure_line);
  if (state.PauseMode == kPauseEachPlayer) WaitKey(ctx.console);
}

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
bool ReadValues(std::string_view stats, Values& values) {
  values.fill(0.0f);
  std::size_t at = 0;
  for (std::size_t word = 1; word < values.size(); ++word) {
    at = stats.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return word > 1;
    const std::size_t end = std::min(stats.find(' ', at), stats.size());
    const std::string_view text = stats.substr(at, end - at);
    if (word == 1 && !BeginsWithNumber(text)) return false;
    values[word] = NumericValue(text);
    at = end;
  }
  return true;
}

// Handles one player line: every entry of the current team whose name begins with the line's
// name prefix is updated from the line's statistics.
void HandlePlayerLine(UpdateContext& ctx, RunState& state, const std::string& line,
                      const StarterLookup& players, std::vector<std::size_t>& named,
                      std::span<const Column> columns) {
  std::string_view prefix = std::string_view(line).substr(0, kNameColumns);
  prefix = prefix.substr(0, prefix.find_last_not_of(' ') + 1);  // the line starts non-blank
  // A name too long for its columns spills into the statistics; taking the rest of the name
  // as the first figure would shift every column, so such a line is not used at all.
  Values values;
  if (!ReadValues(std::string_view(line).substr(kNameColumns), values)) return;
  players.Find(state.CurrentTeam, prefix, named);
  for (const std::size_t i : named) UpdateEntry(ctx, state, state.index[i], columns, values);
}

void ScanSection(UpdateContext& ctx, RunState& state, DownloadStream& download,
                 const StarterLookup& players, std::span<const Column> columns) {
  // Kept across the section's lines: no allocation per line.
  std::vector<std::size_t> named;
  std::string line;
  for (int i = 1; i <= kSectionLines; ++i) {
    if (download.AtEnd()) return;
    download.ReadLine(line);
    TrimAndUpperCase(line);
    if (EndsSectionUnread(line, state.CurrentTeam)) {
      download.PutBack(std::move(line));
      return;
    }
    if (Contains(line, "TEAM") && !HasComma(line)) return;  // the totals line
    if (line.size() <= kNameColumns) continue;
    HandlePlayerLine(ctx, state, line, players, named, columns);
  }
}

}  // namespace

void AlternateColors(Console& console, int& display_count) {
  ++display_count;
  if (display_count % 2 != 0) {
    console.SetColor(PcColor::kBlue, PcColor::kLightGrey);
  } else {
    console.SetColor(PcColor::kLightGrey, PcColor::kBlue);
  }
}

bool IsPassingHeader(const std::string& line) { return Contains(line, "PASSING  "); }
bool IsReceivingHeader(const std::string& line) { return Contains(line, "RECEIVING  "); }
bool IsInterceptionsHeader(const std::string& line) { return Contains(line, "INTERCEPTIONS  "); }
bool IsSacksHeader(const std::string& line) { return Contains(line, "SACKS  ") && !HasComma(line); }
bool IsRushingHeader(const std::string& line) {
  return Contains(line, "RUSHING  ") && !HasComma(line);
}
bool IsSectionHeader(const std::string& line) {
  return IsPassingHeader(line) || IsReceivingHeader(line) || IsInterceptionsHeader(line) ||
         IsSacksHeader(line) || IsRushingHeader(line);
}

void ScanPassing(UpdateContext& ctx, RunState& state, DownloadStream& download,
                 const StarterLookup& players) {
  ScanSection(ctx, state, download, players, kPassing);
}
void ScanReceiving(UpdateContext& ctx, RunState& state, DownloadStream& download,
                   const StarterLookup& players) {
  ScanSection(ctx, state, download, players, kReceiving);
}
void ScanRushing(UpdateContext& ctx, RunState& state, DownloadStream& download,
                 const StarterLookup& players) {
  ScanSection(ctx, state, download, players, kRushing);
}
void ScanInterceptions(UpdateContext& ctx, RunState& state, DownloadStream& download,
                       const StarterLookup& players) {
  ScanSection(ctx, state, download, players, kInterceptions);
}
void ScanSacks(UpdateContext& ctx, RunState& state, DownloadStream& download,
               const StarterLookup& players) {
  ScanSection(ctx, state, download, players, kSacks);
}

}  // namespace tabulon

// The download file as both its writer (tabulon-capture) and its reader (the update) know it: the
// first team's line, the name columns of a player line, the sections, their header tests, the
// columns of each section's lines (one table, which the writer prints and the reader takes), the
// totals line that ends a section, and how many lines are read.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "league/records.hpp"

namespace tabulon {

// The update starts reading at the first line that names the Falcons, among the file's first
// 400 lines, and reads at most 32,000 lines after it besides those the section readers take.
inline constexpr std::string_view kFirstTeamLine = "ATLANTA FALCONS";
inline constexpr int kFirstTeamSearchLines = 400;
inline constexpr int kScanLines = 32000;

// A whole league's download of a season is some 50 KB, the service's own capture of every team
// some 1.3 MB: a file larger than this is no download file, and is refused before the journal
// keeps a copy of it.
inline constexpr std::uint64_t kLargestDownloadFile = std::uint64_t{64} << 20;

// A player line: the name in its first 15 columns, then the figures as blank-separated words.
inline constexpr std::size_t kNameColumns = 15;

// A section is read for at most 50 lines after its header, its totals line among them, so a
// writer puts at most 49 players under one header.
inline constexpr int kSectionLines = 50;
inline constexpr std::size_t kPlayersPerSection = kSectionLines - 1;

// The totals line that ends a section: a line holding TEAM and no comma (a player's LAST,FIRST
// name always holds one).
inline constexpr std::string_view kTotalsName = "TEAM";
bool IsTotalsLine(std::string_view line);

// The figures the lines carry, one for each column the update reads; tabulon-capture keeps a
// player's statistics by these places. A byte each: a column the update reads then takes 40
// bytes, whose spans the scan walks for every record at the cost of a 72-byte one.
enum DownloadFigure : std::uint8_t {
  kPassAtt,
  kPassComp,
  kPassYards,
  kPassTD,
  kPassInt,
  kRushAtt,
  kRushYards,
  kRushTD,
  kRec,
  kRecYards,
  kRecTD,
  kDefInt,
  kDefTD,
  kSacks,
  kDownloadFigureCount
};

// How a column's figure is written: a whole number (a tie rounded to even); with one decimal; or,
// for sacks, which come in halves, as a whole number when it is one and else with its decimals
// ("3", "3.5").
enum class Shown : std::uint8_t { kWhole, kTenths, kHalves };

// What a column holds: a figure the update reads into the record; or one it does not read, which
// the writer works out from the line's figures (a part over a whole, times 100 or as it is) or,
// not knowing it (a longest gain, an interception's return yards), writes as 0.
enum class ColumnHolds : std::uint8_t { kFigure, kPercentage, kAverage, kUnknown };

// The weekly and season fields of the record a figure feeds: 16-bit or single, one of each pair
// set.
struct RecordFields {
  std::int16_t PlayerRecord::*week = nullptr;
  float PlayerRecord::*week_single = nullptr;
  std::int16_t PlayerRecord::*season = nullptr;
  float PlayerRecord::*season_single = nullptr;
};

// One column of a section's lines, as written after the name: a blank, then the figure moved
// right to end `width` columns on (a wider figure takes more room, so words never run together).
// A column's place among the line's words after the name is therefore its place in the line.
struct DownloadColumn {
  std::string_view heading;  // the header line's word above it
  int width;
  Shown shown;
  ColumnHolds holds;
  DownloadFigure figure;  // kFigure: the figure; kPercentage and kAverage: the part
  DownloadFigure whole;   // kPercentage and kAverage: what the part is divided by
  RecordFields fields;    // kFigure: where the update stores it
};

// A column the update reads, as its section readers walk them: the place among the line's words
// (from 1) it is taken from, the figure, and the fields it feeds.
struct SectionColumn {
  int word = 0;
  DownloadFigure figure = kDownloadFigureCount;
  std::int16_t PlayerRecord::*week = nullptr;
  float PlayerRecord::*week_single = nullptr;
  std::int16_t PlayerRecord::*season = nullptr;
  float PlayerRecord::*season_single = nullptr;
};

// The table itself and what is made of it as it is compiled.
namespace line_columns {

using R = PlayerRecord;

constexpr RecordFields Fields(std::int16_t R::*week, std::int16_t R::*season) {
  return {.week = week, .season = season};
}
constexpr RecordFields Fields(std::int16_t R::*week, float R::*season) {
  return {.week = week, .season_single = season};
}
constexpr RecordFields Fields(float R::*week, float R::*season) {
  return {.week_single = week, .season_single = season};
}

// The table's rows: a column the update reads, one worked out from the line's figures, one not
// known.
constexpr DownloadColumn Read(std::string_view heading, int width, Shown shown,
                              DownloadFigure figure, RecordFields fields) {
  return {heading, width, shown, ColumnHolds::kFigure, figure, figure, fields};
}
constexpr DownloadColumn Percentage(std::string_view heading, int width, Shown shown,
                                    DownloadFigure part, DownloadFigure whole) {
  return {heading, width, shown, ColumnHolds::kPercentage, part, whole, {}};
}
constexpr DownloadColumn Average(std::string_view heading, int width, Shown shown,
                                 DownloadFigure part, DownloadFigure whole) {
  return {heading, width, shown, ColumnHolds::kAverage, part, whole, {}};
}
constexpr DownloadColumn Unknown(std::string_view heading, int width, Shown shown) {
  return {heading, width, shown, ColumnHolds::kUnknown, kDownloadFigureCount, kDownloadFigureCount,
          {}};
}

using enum Shown;

// Every section's lines, column by column in the order they are written. A column's place is the
// word the update reads it from in every download file, those of earlier weeks too: the journal
// keeps each file it applied and reads it again with this table (for a correction, and for
// tabulon-capture's history), so a new column goes after the last one the update reads.
// clang-format off
inline constexpr DownloadColumn kPassingLine[] = {
    Read      ("ATT", 4, kWhole,  kPassAtt,   Fields(&R::WeekPassAtt,   &R::SeasonPassAtt)),
    Read      ("CMP", 4, kWhole,  kPassComp,  Fields(&R::WeekPassComp,  &R::SeasonPassComp)),
    Percentage("PCT", 5, kTenths, kPassComp,  kPassAtt),
    Read      ("YDS", 5, kWhole,  kPassYards, Fields(&R::WeekPassYards, &R::SeasonPassYards)),
    Average   ("AVG", 5, kTenths, kPassYards, kPassAtt),
    Read      ("TD",  3, kWhole,  kPassTD,    Fields(&R::WeekPassTD,    &R::SeasonPassTD)),
    Unknown   ("LG",  4, kWhole),
    Read      ("INT", 4, kWhole,  kPassInt,   Fields(&R::WeekPassInt,   &R::SeasonPassInt)),
};

inline constexpr DownloadColumn kReceivingLine[] = {
    Read      ("NO",  4, kWhole,  kRec,       Fields(&R::WeekRec,       &R::SeasonRec)),
    Read      ("YDS", 5, kWhole,  kRecYards,  Fields(&R::WeekRecYards,  &R::SeasonRecYards)),
    Average   ("AVG", 5, kTenths, kRecYards,  kRec),
    Unknown   ("LG",  4, kWhole),
    Read      ("TD",  3, kWhole,  kRecTD,     Fields(&R::WeekRecTD,     &R::SeasonRecTD)),
};

inline constexpr DownloadColumn kInterceptionsLine[] = {
    Read      ("NO",  4, kWhole,  kDefInt,    Fields(&R::WeekDefInt,    &R::SeasonDefInt)),
    Unknown   ("YDS", 5, kWhole),
    Unknown   ("AVG", 5, kTenths),
    Unknown   ("LG",  4, kWhole),
    Read      ("TD",  3, kWhole,  kDefTD,     Fields(&R::WeekDefTD,     &R::SeasonDefTD)),
};

inline constexpr DownloadColumn kSacksLine[] = {
    Read      ("NO",  5, kHalves, kSacks,     Fields(&R::WeekSacks,     &R::SeasonSacks)),
};

inline constexpr DownloadColumn kRushingLine[] = {
    Read      ("ATT", 4, kWhole,  kRushAtt,   Fields(&R::WeekRushAtt,   &R::SeasonRushAtt)),
    Read      ("YDS", 5, kWhole,  kRushYards, Fields(&R::WeekRushYards, &R::SeasonRushYards)),
    Average   ("AVG", 5, kTenths, kRushYards, kRushAtt),
    Unknown   ("LG",  4, kWhole),
    Read      ("TD",  3, kWhole,  kRushTD,    Fields(&R::WeekRushTD,    &R::SeasonRushTD)),
};
// clang-format on

constexpr bool IsRead(const DownloadColumn& column) { return column.holds == ColumnHolds::kFigure; }

// The columns of `Line` the update reads, each with its place among the line's words.
template <const auto& Line>
constexpr auto ReadColumnsOf() {
  constexpr auto kCount =
      static_cast<std::size_t>(std::count_if(std::begin(Line), std::end(Line), IsRead));
  std::array<SectionColumn, kCount> read{};
  std::size_t next = 0;
  for (std::size_t place = 0; place < std::size(Line); ++place) {
    const DownloadColumn& column = Line[place];
    if (!IsRead(column)) continue;
    read[next++] = {.word = static_cast<int>(place + 1),
                    .figure = column.figure,
                    .week = column.fields.week,
                    .week_single = column.fields.week_single,
                    .season = column.fields.season,
                    .season_single = column.fields.season_single};
  }
  return read;
}

template <const auto& Line>
inline constexpr auto kReadColumns = ReadColumnsOf<Line>();

}  // namespace line_columns

// The sections of a team's block, in the order the update tests a line for their headers (and
// the order tabulon-capture writes them in).
enum class DownloadSection { kPassing, kReceiving, kInterceptions, kSacks, kRushing };
inline constexpr std::size_t kSectionCount = 5;

struct SectionFormat {
  DownloadSection section;
  // The header's first word; two blanks or more follow it in a header line.
  std::string_view keyword;
  // Sacks and rushing are also words of a player's name: their header holds no comma.
  bool header_without_comma;
  std::span<const DownloadColumn> line;    // every column of its lines, as written
  std::span<const SectionColumn> columns;  // those the update reads, in word order
};

namespace line_columns {

template <const auto& Line>
constexpr SectionFormat Format(DownloadSection section, std::string_view keyword,
                               bool header_without_comma) {
  return {section, keyword, header_without_comma, Line, kReadColumns<Line>};
}

// clang-format off
inline constexpr std::array<SectionFormat, kSectionCount> kSections = {
    Format<kPassingLine>      (DownloadSection::kPassing,       "PASSING",       false),
    Format<kReceivingLine>    (DownloadSection::kReceiving,     "RECEIVING",     false),
    Format<kInterceptionsLine>(DownloadSection::kInterceptions, "INTERCEPTIONS", false),
    Format<kSacksLine>        (DownloadSection::kSacks,         "SACKS",         true),
    Format<kRushingLine>      (DownloadSection::kRushing,       "RUSHING",       true),
};
// clang-format on

}  // namespace line_columns

// Every section, in the order above.
constexpr std::span<const SectionFormat> DownloadSections() { return line_columns::kSections; }
constexpr const SectionFormat& FormatOf(DownloadSection section) {
  return line_columns::kSections[static_cast<std::size_t>(section)];
}

// The most figures a section's line feeds (passing's five).
inline constexpr std::size_t kMostSectionColumns = [] {
  std::size_t most = 0;
  for (const SectionFormat& format : DownloadSections()) {
    most = std::max(most, format.columns.size());
  }
  return most;
}();

// Where a figure is read: its section, and its place among the columns the section reads.
struct FigurePlace {
  DownloadSection section = DownloadSection::kPassing;
  std::size_t column = 0;
};
constexpr FigurePlace PlaceOf(DownloadFigure figure) {
  for (const SectionFormat& format : DownloadSections()) {
    for (std::size_t c = 0; c < format.columns.size(); ++c) {
      if (format.columns[c].figure == figure) return {format.section, c};
    }
  }
  return {};
}

// The table's own rules, checked as it is compiled: the sections in their order; every figure
// read by exactly one column, into one weekly and one season field (so each lands in one place of
// the record, and a writer given a player's figures writes each of them once); a worked-out
// column made of figures.
namespace line_columns {

constexpr bool SectionsInOrder() {
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    if (kSections[s].section != static_cast<DownloadSection>(s)) return false;
  }
  return true;
}

constexpr bool FeedsOneOfEach(const SectionColumn& column) {
  return (column.week == nullptr) != (column.week_single == nullptr) &&
         (column.season == nullptr) != (column.season_single == nullptr);
}

constexpr bool EachFigureReadOnce() {
  std::array<int, kDownloadFigureCount> reads{};
  for (const SectionFormat& format : kSections) {
    for (const SectionColumn& column : format.columns) {
      if (column.figure >= kDownloadFigureCount || !FeedsOneOfEach(column)) return false;
      ++reads[column.figure];
    }
  }
  return std::all_of(reads.begin(), reads.end(), [](int n) { return n == 1; });
}

constexpr bool WorkedOutFromFigures() {
  for (const SectionFormat& format : kSections) {
    for (const DownloadColumn& column : format.line) {
      const bool derived =
          column.holds == ColumnHolds::kPercentage || column.holds == ColumnHolds::kAverage;
      if (derived &&
          (column.figure >= kDownloadFigureCount || column.whole >= kDownloadFigureCount)) {
        return false;
      }
    }
  }
  return true;
}

static_assert(SectionsInOrder());
static_assert(EachFigureReadOnce());
static_assert(WorkedOutFromFigures());

}  // namespace line_columns

// The header tests, on an upper-cased, trimmed line.
bool IsHeaderOf(const SectionFormat& format, std::string_view line);
bool IsSectionHeader(std::string_view line);

}  // namespace tabulon

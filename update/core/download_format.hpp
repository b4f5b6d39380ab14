// The download file as both its writer (tabulon-capture) and its reader (the update) know it: the
// first team's line, the name columns of a player line, the sections, their header tests and the
// figures each one feeds, the totals line that ends a section, and how many lines are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// One figure a section's line feeds: its place among the line's figures (from 1), its heading
// in the file, the label shown before its weekly figure, and the weekly and season fields of
// the record it is written to (16-bit or single, one of each pair set).
struct SectionColumn {
  int word;
  std::string_view heading;
  std::string_view label;
  std::int16_t PlayerRecord::*week = nullptr;
  float PlayerRecord::*week_single = nullptr;
  std::int16_t PlayerRecord::*season = nullptr;
  float PlayerRecord::*season_single = nullptr;
};

// The sections of a team's block, in the order the update tests a line for their headers (and
// the order tabulon-capture writes them in).
enum class DownloadSection { kPassing, kReceiving, kInterceptions, kSacks, kRushing };
inline constexpr std::size_t kSectionCount = 5;
// The most figures a section's line feeds (passing's five).
inline constexpr std::size_t kMostSectionColumns = 5;

struct SectionFormat {
  DownloadSection section;
  // The header's first word; two blanks or more follow it in a header line.
  std::string_view keyword;
  // Sacks and rushing are also words of a player's name: their header holds no comma.
  bool header_without_comma;
  std::span<const SectionColumn> columns;  // the figures the update takes, in word order
};

// Every section, in the order above.
std::span<const SectionFormat> DownloadSections();
const SectionFormat& FormatOf(DownloadSection section);

// The header tests, on an upper-cased, trimmed line.
bool IsHeaderOf(const SectionFormat& format, std::string_view line);
bool IsSectionHeader(std::string_view line);

}  // namespace tabulon

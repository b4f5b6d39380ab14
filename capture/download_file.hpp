// The download file Tabulon's update reads: a first line naming the Atlanta Falcons, then a
// block for every NFL team of the team table, each with its five sections of player lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "capture/figures.hpp"
#include "league/tables.hpp"
#include "update/download_format.hpp"
#include "update/download_stamp.hpp"

namespace tabulon::capture {

// True when the update will read a line carrying `name` (its first kNameColumns characters) as a
// player's line: a name is not empty, holds no control character (a line end or Ctrl-Z would break
// the file), and does not hold TEAM without a comma (the update would take it for a totals line).
bool IsReadableLineName(std::string_view name);

// One player's line in each section marked.
struct DownloadLine {
  std::string name;  // code page 437; the first 15 characters are written
  Figures figures{};
  std::array<bool, kSectionCount> sections{};  // by Section
};

// The lines of each NFL team's block, by TeamName number (entry 0 is never written).
using TeamLines = std::array<std::vector<DownloadLine>, kTeamCount + 1>;

// The whole file, lines ended by CR LF, in the layout of update/download_format.hpp. A section's
// players are listed by their first figure, highest first; a section with more players than the
// update reads after one header (kPlayersPerSection) is written as several sections, each with
// its header and totals line.
std::string FormatDownload(const TeamLines& teams);

// The same after the stamp's line, which says which week the file is for and comes before the
// first team's line.
std::string FormatDownload(const TeamLines& teams, const DownloadStamp& stamp);

}  // namespace tabulon::capture

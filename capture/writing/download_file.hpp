// The download file Tabulon's update reads: a first line naming the Atlanta Falcons, then a
// block for every NFL team of the team table, each with its five sections of player lines.
#pragma once

#include <string>

#include "capture/matching/download_lines.hpp"
#include "update/core/download_format.hpp"
#include "update/core/download_stamp.hpp"

namespace tabulon::capture {

// The whole file, lines ended by CR LF, in the layout of update/core/download_format.hpp. A
// section's players are listed by their first figure, highest first; a section with more players
// than the update reads after one header (kPlayersPerSection) is written as several sections, each
// with its header and totals line.
std::string FormatDownload(const TeamLines& teams);

// The same after the stamp's line, which says which week the file is for and comes before the
// first team's line.
std::string FormatDownload(const TeamLines& teams, const DownloadStamp& stamp);

}  // namespace tabulon::capture

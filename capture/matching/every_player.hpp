// The download file without a league: every player of the statistics file under the LAST,FIRST
// key the update forms from a name typed as the file spells it, in his team's block.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "capture/matching/download_lines.hpp"
#include "capture/matching/franchises.hpp"
#include "capture/reading/season_totals.hpp"

namespace tabulon::capture {

struct EveryPlayer {
  TeamLines lines;
  int written = 0;
  int unreadable = 0;  // players whose key the update would not read as a player's line
  // Teams with no counterpart in the team table, and how many players each had.
  std::vector<std::pair<std::string, int>> left_out;
};

// A player goes in the block of his latest team and in each section where he has figures.
EveryPlayer EveryPlayerLines(const SeasonTotals& totals, const Franchises& franchises);

}  // namespace tabulon::capture

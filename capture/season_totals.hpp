// Season-to-date totals per player from a weekly player statistics file (one row per player and
// week, columns found by their header names in either generation of the names).
//
// The file is streamed: only one running sum per player is kept, whatever the file's size.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "capture/figures.hpp"

namespace tabulon::capture {

// Weeks can only run this high (regular season and playoffs); --week is checked against it.
inline constexpr int kLastWeek = 22;

// Which rows count.
struct SeasonFilter {
  int week = 1;               // rows of weeks 1 to `week` count
  std::optional<int> season;  // only rows of this season; none: the file must hold one season
  bool postseason = false;    // POST rows count as well as REG rows
};

// One player of the file, with the sums of the rows that count.
struct CsvPlayer {
  std::string id;                  // the file's player id, empty when it has none
  std::string name;                // UTF-8, as the player's latest counted row gives it
  std::string team;                // team abbreviation of the latest counted row
  std::vector<std::string> teams;  // every team of a counted row, in the order met
  Figures sums{};
  int latest_week = 0;
};

struct SeasonTotals {
  int season = 0;                  // the season read (filter.season if given); 0 for no rows
  std::vector<CsvPlayer> players;  // in the order first met
  long rows = 0;                   // data rows read
  long counted_rows = 0;           // rows summed
  int last_week = 0;               // highest week of a REG (or counted POST) row of the season
};

// Reads the whole file and sums every counted row per player. A player is known by the file's
// player id where it has one, else by name and team. Throws CaptureError, naming the line and
// the column, for a file that is not such a table: no header, a required column missing, a row
// with a different number of fields, a figure that is not a number, two rows for one player in
// one week, or rows of several seasons without filter.season.
SeasonTotals ReadSeasonTotals(std::istream& in, const SeasonFilter& filter);

}  // namespace tabulon::capture

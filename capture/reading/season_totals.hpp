// Season-to-date totals per player from weekly player statistics files (one row per player and
// week, columns found by their header names in either generation of the names). Several files
// may make one season between them, as the older generation's offence and defence files do.
//
// The files are streamed: one running sum per player is kept, whatever their size, and, when
// asked, each player's figures week by week (at most a season's weeks for each player).
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/reading/figures.hpp"

namespace tabulon::capture {

// Weeks can only run this high (regular season and playoffs); --week is checked against it.
inline constexpr int kLastWeek = 22;

// The weeks of a season's regular season: 17 until 2020, 18 from 2021. A file without a
// season_type column counts these weeks as regular season and the later ones as post-season.
int RegularSeasonWeeks(int season);

// Which rows count.
struct SeasonFilter {
  int week = 1;               // rows of weeks 1 to `week` count
  std::optional<int> season;  // only rows of this season; none: the files must hold one season
  bool postseason = false;    // POST rows count as well as REG rows
  // Keep each player's figures week by week (SeasonTotals::weekly), for comparing with what a
  // league took week after week; without a league only the sums are needed.
  bool by_week = false;
};

// A player's figures of one week: the sum of his counted rows of that week. Singles, which
// hold every whole number and half of a football statistic exactly in half a double's room.
using WeekFigures = std::array<float, kStatCount>;

// Each player's figures week by week, by his place in SeasonTotals::players. The weeks are
// kept in blocks of their own, so memory grows with the rows counted, never by moving them.
class WeeklyFigures {
 public:
  // The player's figures of `week`, or nothing when he has no counted row in it.
  const WeekFigures* Of(std::size_t player, int week) const;
  // The sums of his figures of weeks 1 to `week`.
  Figures Through(std::size_t player, int week) const;
  // True when figures were kept at all (SeasonFilter::by_week).
  bool Kept() const { return rows_ > 0; }

  // Room for the weeks of `players` players, taken only as they come.
  void Reserve(std::size_t players) { places_.reserve(players); }
  // The room for a player's week, made (all 0) the first time it is asked for.
  WeekFigures& Room(std::size_t player, int week);

 private:
  static constexpr std::size_t kBlockWeeks = 1024;
  // By player: for each week, 1 + the place of its figures among the rows, or 0 for none.
  std::vector<std::array<std::uint32_t, kLastWeek + 1>> places_;
  std::vector<std::unique_ptr<WeekFigures[]>> blocks_;
  std::size_t rows_ = 0;
};

// One player of the files, with the sums of the rows that count.
struct CsvPlayer {
  std::string id;                      // the file's player id, empty when it has none
  std::string name;                    // UTF-8, as the player's latest counted row gives it
  bool short_name = false;             // the name is the short form ("J.Allen") only
  std::string team;                    // team abbreviation of the latest counted row
  std::vector<std::string> teams;      // every team of a counted row, in the order met
  std::vector<std::string> positions;  // every position of a counted row, in the order met
  Figures sums{};
  int latest_week = 0;
};

// The season's rows of one week, counted or not, for telling a week not yet over.
struct WeekRows {
  long regular = 0;  // regular-season rows
  long post = 0;     // post-season rows
  int teams = 0;     // teams with a regular-season row
};

struct SeasonTotals {
  int season = 0;                  // the season read (filter.season if given); 0 for no rows
  std::vector<CsvPlayer> players;  // in the order first met
  long rows = 0;                   // data rows read
  long counted_rows = 0;           // rows summed
  int last_week = 0;               // highest week of a REG (or counted POST) row of the season
  std::array<WeekRows, kLastWeek + 1> weeks{};  // by week; entry 0 is never used
  std::array<bool, kStatCount> columns{};       // statistics some file has a column for
  bool ids = false;                             // some file has a player_id column
  int lowest_season = 0;                        // of every row read, 0 without rows
  int highest_season = 0;
  WeeklyFigures weekly;  // with SeasonFilter::by_week, the counted rows week by week
};

// Reads files one after another into one season's sums. Rows are merged by player (his id, or
// his name and team where a file has no ids) and week: each file gives the statistics it has
// columns for, and a statistic two files both give for one player's week is refused, as is a
// second row of one player and week within a file.
class SeasonReader {
 public:
  explicit SeasonReader(const SeasonFilter& filter);
  ~SeasonReader();
  SeasonReader(const SeasonReader&) = delete;
  SeasonReader& operator=(const SeasonReader&) = delete;

  // Reads one whole file. Returns false when the file is not UTF-8 text: its names were then
  // read as Windows-1252. Throws CaptureError, naming the line and the column, for a file that
  // is not such a table: no header, no column naming players, teams, seasons or weeks, no
  // statistics column at all, a row with a different number of fields, a figure that is not a
  // number, a second row for a player's week, a statistic another file already gave, or rows
  // of several seasons without filter.season.
  bool Read(std::istream& in);

  SeasonTotals Finish();

 private:
  class Summer;
  std::unique_ptr<Summer> summer_;
};

// Throws CaptureError, saying which column is missing as SeasonReader::Read would, unless the
// header row `header` names every column SeasonReader needs.
void RequireStatisticsHeader(std::span<const std::string_view> header);

// One file's sums, as SeasonReader reads it.
SeasonTotals ReadSeasonTotals(std::istream& in, const SeasonFilter& filter);

}  // namespace tabulon::capture

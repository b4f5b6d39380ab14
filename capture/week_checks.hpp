// Whether the statistics files can bring the league to the week asked: the week is there at
// all, its games have all been played, and the league is not already past it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/figures.hpp"
#include "capture/league_match.hpp"
#include "capture/league_roster.hpp"
#include "capture/season_totals.hpp"

namespace tabulon::capture {

// Why nothing can be written: the files hold no rows of the season asked, or none of the week
// asked in it (the message then names their last week, or says that the week's rows are
// post-season ones --postseason would count). `files` names the files, for the message.
std::optional<std::string> MissingWeek(const SeasonTotals& totals, const SeasonFilter& filter,
                                       const std::string& files);

// A regular-season week whose rows come from clearly fewer teams than the season's other weeks:
// fewer than three quarters of the median of the other weeks' counts, which a bye week (at
// most six teams of 32 off) never is, and a week of which only the Thursday game has been
// played always is.
std::optional<std::string> WeekNotOver(const SeasonTotals& totals, const SeasonFilter& filter);

// The week asked is the one the league holds (a correction, which Tabulon applies in place of
// that week's update) or one before it (almost always a mistake).
std::optional<std::string> WeekNotAhead(int week, float stored_week);

// Sections whose statistics no file had a column for: they are not written, and the league's
// figures in them are left as they were.
std::optional<std::string> SectionsNotRead(const SeasonTotals& totals);

// A rostered player whose season totals the download would lower: the update would give him a
// negative figure for the week. Worth telling when the week asked is not ahead of the league's,
// where it is the trace of a mistake; in a week ahead a total goes down with yards lost.
struct Decrease {
  std::size_t player = 0;  // place in the roster
  struct Fall {
    Stat stat;
    double from = 0;  // as the record holds it
    double to = 0;    // as the update will store it
  };
  std::vector<Fall> falls;
};

std::vector<Decrease> TotalsGoingDown(const LeagueMatch& match,
                                      const std::vector<RosterPlayer>& roster);

// A statistic's name for the report: "rushing yards".
std::string StatName(Stat stat);

}  // namespace tabulon::capture

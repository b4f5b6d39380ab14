// Whether the statistics files can bring the league to the week asked: the week is there at
// all, its games have all been played, and where it stands to the league's week.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/reading/figures.hpp"
#include "capture/reading/season_totals.hpp"
#include "capture/writing/corrections.hpp"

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

// The week asked against the league's stored week: a week the league has taken (the file is
// then stamped as a correction of it, which Tabulon applies as one), or a week past the next,
// whose update would skip weeks.
std::optional<std::string> WeekAgainstLeague(int week, int stored_week);

// Sections whose statistics no file had a column for: they are not written, and the league's
// figures in them are left as they were.
std::optional<std::string> SectionsNotRead(const SeasonTotals& totals);

// A rostered player whose season totals the download would lower, where the rows since the
// league's week do not explain it (yards lost are real): the update would give him a figure for
// the week his rows do not have.
struct Decrease {
  std::size_t player = 0;  // place in the roster
  struct Fall {
    Stat stat;
    double from = 0;  // as the league will hold it, once the corrections are in
    double to = 0;    // as the update will store it
  };
  std::vector<Fall> falls;
};

// For a week ahead of the league's `stored_week`.
std::vector<Decrease> TotalsGoingDown(const LeagueMatch& match, const SeasonTotals& totals,
                                      const CorrectionPlan& plan, int stored_week);

// A statistic's name for the report: "rushing yards".
std::string StatName(Stat stat);

}  // namespace tabulon::capture

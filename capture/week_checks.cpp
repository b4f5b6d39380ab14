// The checks of the week asked against the files and against the league.
#include "capture/week_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tabulon::capture {
namespace {

// A week with fewer teams than this share of the other weeks' median is not over yet.
constexpr int kShareNumerator = 3;
constexpr int kShareDenominator = 4;

// Listed in Stat order, since StatName indexes this array by the Stat itself.
constexpr std::array<const char*, kStatCount> kStatNames = {
    "pass attempts",        "completions",
    "passing yards",        "passing touchdowns",
    "interceptions thrown", "rushing attempts",
    "rushing yards",        "rushing touchdowns",
    "receptions",           "receiving yards",
    "receiving touchdowns", "interceptions",
    "defensive touchdowns", "sacks",
};
// A name missing from the initializer would be left a null pointer, so this check fails the build
// unless all kStatCount names are given.
static_assert(std::none_of(kStatNames.begin(), kStatNames.end(),
                           [](const char* name) { return name == nullptr; }),
              "every figure of the download file has its name");

std::string SectionsNamed(const std::vector<Section>& sections) {
  std::string text;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Three sections join as "a, b and c", two as "a and b", and one stands alone.
    if (i > 0) text += i + 1 == sections.size() ? " and " : ", ";
    text += FormatOf(sections[i]).keyword;  // as the section's header names it
  }
  return text;
}

// Scans down from kLastWeek and returns the first week that has rows of either kind, or 0 when no
// week has any.
int LastWeekWithRows(const SeasonTotals& totals) {
  for (int week = kLastWeek; week >= 1; --week) {
    const WeekRows& rows = totals.weeks[static_cast<std::size_t>(week)];
    if (rows.regular + rows.post > 0) return week;
  }
  return 0;
}

}  // namespace

std::string StatName(Stat stat) { return kStatNames[stat]; }

std::optional<std::string> MissingWeek(const SeasonTotals& totals, const SeasonFilter& filter,
                                       const std::string& files) {
  const std::string week = std::to_string(filter.week);
  // With no season, or no week with rows, the message speaks of the files as a whole rather than
  // of the week asked.
  if (totals.season == 0 || LastWeekWithRows(totals) == 0) {
    if (totals.rows == 0) return files + " has no rows, only a header";
    // A single season held is named alone, and a span of seasons is named by its lowest and
    // highest.
    if (filter.season && totals.lowest_season != 0) {
      const std::string held = totals.lowest_season == totals.highest_season
                                   ? "season " + std::to_string(totals.lowest_season)
                                   : "seasons " + std::to_string(totals.lowest_season) + " to " +
                                         std::to_string(totals.highest_season);
      return files + " has no rows of season " + std::to_string(*filter.season) + "; it holds " +
             held;
    }
    return files + " has no rows of a regular season or post-season";
  }
  const WeekRows& rows = totals.weeks[static_cast<std::size_t>(filter.week)];
  // The week can be written when it has regular rows, or post-season rows that the filter counts.
  if (rows.regular > 0 || (filter.postseason && rows.post > 0)) return std::nullopt;
  const std::string of_season = " of season " + std::to_string(totals.season);
  if (rows.post > 0) {
    return files + ": the rows of week " + week + of_season +
           " are post-season rows; --postseason counts them";
  }
  // A last week of 0 here, with rows present in some week, means every row is a post-season row.
  if (totals.last_week == 0) {
    return files + " has no rows for week " + week + of_season +
           "; it has post-season rows only, which --postseason counts";
  }
  return files + " has no rows for week " + week + of_season + "; its last week is " +
         std::to_string(totals.last_week);
}

std::optional<std::string> WeekNotOver(const SeasonTotals& totals, const SeasonFilter& filter) {
  const int teams = totals.weeks[static_cast<std::size_t>(filter.week)].teams;
  // A week without rows is left to MissingWeek.
  if (teams == 0) return std::nullopt;
  std::vector<int> others;
  for (int week = 1; week <= kLastWeek; ++week) {
    const WeekRows& rows = totals.weeks[static_cast<std::size_t>(week)];
    if (week != filter.week && rows.teams > 0) others.push_back(rows.teams);
  }
  if (others.empty()) return std::nullopt;
  std::sort(others.begin(), others.end());
  // This is the upper median: for counts {28, 30, 32, 32}, index 2 gives 32.
  const int median = others[others.size() / 2];
  // Cross-multiplying compares teams / median with 3/4 in integers: with a median of 32, 24 teams
  // pass (96 >= 96) but 23 do not (92 < 96).
  if (teams * kShareDenominator >= median * kShareNumerator) return std::nullopt;
  return "week " + std::to_string(filter.week) + " has rows for " + std::to_string(teams) +
         (teams == 1 ? " team" : " teams") + " only, the season's other weeks for " +
         std::to_string(median) + ": its games may not all have been played";
}

std::optional<std::string> WeekAgainstLeague(int week, int stored_week) {
  const std::string asked = "week " + std::to_string(week);
  // A week at or before the stored week can only be taken as a correction of it.
  if (week <= stored_week) {
    return asked + " is a week the league has taken (it holds week " + std::to_string(stored_week) +
           "): the file is stamped as a correction of " + asked +
           ", which Tabulon applies as one, changing the league only by what the files now give "
           "otherwise (no question on its screens, no --replace with --apply)";
  }
  // Only the week right after the stored week advances the league without skipping.
  if (week <= stored_week + 1) return std::nullopt;
  // With a stored week of 5, asking for week 7 skips "week 6", and asking for week 9 skips "weeks
  // 6 to 8".
  const std::string skipped = week == stored_week + 2 ? "week " + std::to_string(stored_week + 1)
                                                      : "weeks " + std::to_string(stored_week + 1) +
                                                            " to " + std::to_string(week - 1);
  return asked + " is past the league's next week, " + std::to_string(stored_week + 1) +
         ": Tabulon asks before it skips " + skipped +
         " (--apply needs --skip-weeks), and their figures go into " + asked + "'s";
}

std::optional<std::string> SectionsNotRead(const SeasonTotals& totals) {
  std::vector<Section> missing;
  for (const Section section : kSections) {
    const std::span<const Stat> stats = SectionStats(section);
    // A section counts as read only when every one of its statistics had a column.
    if (!std::all_of(stats.begin(), stats.end(), [&](Stat stat) { return totals.columns[stat]; })) {
      missing.push_back(section);
    }
  }
  if (missing.empty()) return std::nullopt;
  return "the files have no columns for the " + SectionsNamed(missing) + " section" +
         (missing.size() == 1 ? "" : "s") +
         ": not written, the league's figures there stay as they are (give the file that "
         "has them too)";
}

std::vector<Decrease> TotalsGoingDown(const LeagueMatch& match, const SeasonTotals& totals,
                                      const CorrectionPlan& plan, int stored_week) {
  std::vector<Decrease> decreases;
  for (const WrittenLine& written : match.written) {
    // The first member's roster place stands for the whole written line.
    const std::size_t player = written.members.front();
    const Figures& from = plan.league_after[player];
    // These are the files' sums through the league's own week, which the league would hold if the
    // later rows alone caused the fall.
    const Figures through = SumsThrough(totals, written, stored_week);
    Decrease decrease{player, {}};
    for (const Section section : kSections) {
      // Only the sections this line writes can lower a figure.
      if (!written.line.sections[static_cast<std::size_t>(section)]) continue;
      for (const Stat stat : SectionStats(section)) {
        // Both the written figure and the sums go through AsStored, so the comparison is made on
        // the scale the league keeps.
        const double to = AsStored(stat, written.line.figures[stat]);
        // The league holding the sums through its week, the fall is the later rows' own.
        if (to < from[stat] && from[stat] != AsStored(stat, through[stat])) {
          decrease.falls.push_back({stat, from[stat], to});
        }
      }
    }
    // Players with no falling figure are left out of the result entirely.
    if (!decrease.falls.empty()) decreases.push_back(std::move(decrease));
  }
  // Sorted by roster place, whatever order match.written is in.
  std::sort(decreases.begin(), decreases.end(),
            [](const Decrease& a, const Decrease& b) { return a.player < b.player; });
  return decreases;
}

}  // namespace tabulon::capture

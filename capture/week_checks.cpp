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

constexpr std::array<const char*, kStatCount> kStatNames = {
    "pass attempts",        "completions",
    "passing yards",        "passing touchdowns",
    "interceptions thrown", "rushing attempts",
    "rushing yards",        "rushing touchdowns",
    "receptions",           "receiving yards",
    "receiving touchdowns", "interceptions",
    "defensive touchdowns", "sacks",
};

std::string SectionsNamed(const std::vector<Section>& sections) {
  std::string text;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) text += i + 1 == sections.size() ? " and " : ", ";
    text += FormatOf(sections[i]).keyword;  // as the section's header names it
  }
  return text;
}

int LastWeekWithRows(const SeasonTotals& totals) {
  for (int week = kLastWeek; week >= 1; --week) {
    const WeekRows& rows = totals.weeks[static_cast<std::size_t>(week)];
    if (rows.regular + rows.post > 0) return week;
  }
  return 0;
}

// The figure the update will store from a sum: the download file shows whole numbers, and
// sacks in halves.
double AsStored(Stat stat, double sum) {
  if (stat == kSacks) return std::nearbyint(sum * 2) / 2;
  return std::nearbyint(sum);
}

}  // namespace

std::string StatName(Stat stat) { return kStatNames[stat]; }

std::optional<std::string> MissingWeek(const SeasonTotals& totals, const SeasonFilter& filter,
                                       const std::string& files) {
  const std::string week = std::to_string(filter.week);
  if (totals.season == 0 || LastWeekWithRows(totals) == 0) {
    if (totals.rows == 0) return files + " has no rows, only a header";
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
  if (rows.regular > 0 || (filter.postseason && rows.post > 0)) return std::nullopt;
  const std::string of_season = " of season " + std::to_string(totals.season);
  if (rows.post > 0) {
    return files + ": the rows of week " + week + of_season +
           " are post-season rows; --postseason counts them";
  }
  if (totals.last_week == 0) {
    return files + " has no rows for week " + week + of_season +
           "; it has post-season rows only, which --postseason counts";
  }
  return files + " has no rows for week " + week + of_season + "; its last week is " +
         std::to_string(totals.last_week);
}

std::optional<std::string> WeekNotOver(const SeasonTotals& totals, const SeasonFilter& filter) {
  const int teams = totals.weeks[static_cast<std::size_t>(filter.week)].teams;
  if (teams == 0) return std::nullopt;
  std::vector<int> others;
  for (int week = 1; week <= kLastWeek; ++week) {
    const WeekRows& rows = totals.weeks[static_cast<std::size_t>(week)];
    if (week != filter.week && rows.teams > 0) others.push_back(rows.teams);
  }
  if (others.empty()) return std::nullopt;
  std::sort(others.begin(), others.end());
  const int median = others[others.size() / 2];
  if (teams * kShareDenominator >= median * kShareNumerator) return std::nullopt;
  return "week " + std::to_string(filter.week) + " has rows for " + std::to_string(teams) +
         (teams == 1 ? " team" : " teams") + " only, the season's other weeks for " +
         std::to_string(median) + ": its games may not all have been played";
}

std::optional<std::string> WeekNotAhead(int week, float stored_week) {
  const long stored = std::lround(stored_week);
  if (week > stored) return std::nullopt;
  if (week == stored) {
    return "week " + std::to_string(week) +
           " is the week the league holds: Tabulon will apply it in place of that week's update "
           "(a correction)";
  }
  return "week " + std::to_string(week) + " is behind the league's week " + std::to_string(stored) +
         ": Tabulon would take the season totals back to week " + std::to_string(week) +
         " and store negative figures for the week";
}

std::optional<std::string> SectionsNotRead(const SeasonTotals& totals) {
  std::vector<Section> missing;
  for (const Section section : kSections) {
    const std::span<const Stat> stats = SectionStats(section);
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

std::vector<Decrease> TotalsGoingDown(const LeagueMatch& match,
                                      const std::vector<RosterPlayer>& roster) {
  std::vector<Decrease> decreases;
  for (const WrittenLine& written : match.written) {
    for (const std::size_t member : written.members) {
      const Figures stored = StoredSeason(roster[member].record);
      Decrease decrease{member, {}};
      for (const Section section : kSections) {
        if (!written.line.sections[static_cast<std::size_t>(section)]) continue;
        for (const Stat stat : SectionStats(section)) {
          const double to = AsStored(stat, written.line.figures[stat]);
          if (to < stored[stat]) decrease.falls.push_back({stat, stored[stat], to});
        }
      }
      if (!decrease.falls.empty()) decreases.push_back(std::move(decrease));
    }
  }
  std::sort(decreases.begin(), decreases.end(),
            [](const Decrease& a, const Decrease& b) { return a.player < b.player; });
  return decreases;
}

}  // namespace tabulon::capture

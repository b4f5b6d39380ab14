// Checking a match against what the league already took: a rostered player's season figures are
// what the downloads before gave him, so the files' sums for the player found for him must come
// to the same figures, statistic by statistic, through the week the league holds. Agreement
// proves the match; a difference is either the same player with earlier weeks corrected since,
// or another player.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "capture/matching/league_roster.hpp"
#include "capture/reading/figures.hpp"
#include "capture/reading/season_totals.hpp"
#include "update/core/league_history.hpp"

namespace tabulon::capture {

// The figure of each statistic the league holds for a rostered player, or none where it holds
// nothing that could tell (a section its download never named him in).
using KnownFigures = std::array<std::optional<double>, kStatCount>;

// What the league's own figures say of each rostered player, to check matches against.
struct LeagueFigures {
  int week = 0;                     // the files' sums through this week are compared; 0: none
  std::vector<KnownFigures> known;  // by roster place
};

// A statistic whose figure the league holds otherwise than the files give it.
struct Disagreement {
  Stat stat = kPassAtt;
  double league = 0;  // as the league holds it
  double files = 0;   // the files' sum, as the update would store it
};

// The figure the update stores from a sum: the download file shows whole numbers (passing yards
// too, which a single holds), and sacks in halves.
double AsStored(Stat stat, double sum);

// The record's season figures, each one; nothing at all when they are all 0 (a player picked up
// this week, or a league begun elsewhere: no history to check by).
KnownFigures KnownFromRecord(const PlayerRecord& record);

// What a week's download gave an index entry, section by section.
KnownFigures KnownFromWeek(const EntryFigures& given);

// The league's figures to check a capture of `week` against: before the league's stored week,
// each record's season figures against the sums through the stored week; at or before it, the
// league's history of that week (none without a history that holds it).
LeagueFigures LeagueFiguresFor(const League& league, const LeagueHistory* history, int week);

// The statistics where `known` and the files' sums `sums` differ, of the sections the files have
// columns for and of figures the league could store; nothing when `known` holds none of them.
std::optional<std::vector<Disagreement>> Disagreements(const KnownFigures& known,
                                                       const Figures& sums,
                                                       const SeasonTotals& totals);

// True when the files had a column for every statistic of the section: a section whose figures
// were not read is never written, nor is it evidence.
bool SectionRead(const SeasonTotals& totals, Section section);

}  // namespace tabulon::capture

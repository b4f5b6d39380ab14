// The league's figures against the files' sums, statistic by statistic.
#include "capture/matching/reconciliation.hpp"

#include <algorithm>
#include <cmath>

#include "update/core/download_format.hpp"

namespace tabulon::capture {
namespace {

// A figure the league could not hold cannot be compared with what it holds: a 16-bit field
// takes whole numbers from -32768 to 32767 (a single takes any).
bool Storable(Stat stat, double stored) {
  constexpr double kLowest = -32768;
  constexpr double kHighest = 32767;
  // A column with a season field must hold the figure within 16-bit range. A sum of 40000 yards
  // there is skipped, not reported as a difference.
  return ColumnOf(stat).season == nullptr || (stored >= kLowest && stored <= kHighest);
}

}  // namespace

double AsStored(Stat stat, double sum) {
  // Sacks are rounded to the nearest half: 2.3 becomes nearbyint(4.6) / 2 = 2.5. Other statistics
  // are rounded to whole numbers under the default round-half-to-even mode, so 2.5 becomes 2.
  // Adding 0.0 turns a -0.0 result, as from -0.3, into 0.
  if (stat == kSacks) return std::nearbyint(sum * 2) / 2;
  return std::nearbyint(sum) + 0.0;
}

bool SectionRead(const SeasonTotals& totals, Section section) {
  const std::span<const Stat> stats = SectionStats(section);
  return std::all_of(stats.begin(), stats.end(), [&](Stat stat) { return totals.columns[stat]; });
}

// An all-zero record leaves every figure unknown, so Disagreements returns nothing for him.
// Otherwise every figure, zeros included, counts as known.
KnownFigures KnownFromRecord(const PlayerRecord& record) {
  const Figures stored = StoredSeason(record);
  KnownFigures known;
  if (std::all_of(stored.begin(), stored.end(), [](double figure) { return figure == 0; })) {
    return known;
  }
  for (std::size_t stat = 0; stat < kStatCount; ++stat) known[stat] = stored[stat];
  return known;
}

// Sections the download did not give him stay unknown. Each given section's figures are in
// SectionStats order.
KnownFigures KnownFromWeek(const EntryFigures& given) {
  KnownFigures known;
  for (const Section section : kSections) {
    const std::optional<SectionFigures>& figures =
        given.sections[static_cast<std::size_t>(section)];
    if (!figures) continue;
    const std::span<const Stat> stats = SectionStats(section);
    for (std::size_t c = 0; c < stats.size(); ++c) known[stats[c]] = (*figures)[c];
  }
  return known;
}

LeagueFigures LeagueFiguresFor(const League& league, const LeagueHistory* history, int week) {
  LeagueFigures figures;
  // The stored week is rounded to the nearest whole number. A week past it is compared through
  // that week instead, and never below 0.
  const int stored_week = static_cast<int>(std::lround(league.stored_week));
  figures.known.resize(league.roster.size());
  if (week > stored_week) {
    figures.week = std::max(stored_week, 0);
    for (std::size_t i = 0; i < league.roster.size(); ++i) {
      figures.known[i] = KnownFromRecord(league.roster[i].record);
    }
  } else {
    figures.week = week;
    // With no history of the week, every player stays unknown. The vector is still sized to the
    // roster, so callers can index it by roster place.
    if (history == nullptr || !history->Holds(week)) return figures;
    const FiguresByEntry& held = history->Week(week);
    // A history entry list shorter than the roster leaves the remaining players unknown.
    for (std::size_t i = 0; i < league.roster.size() && i < held.size(); ++i) {
      figures.known[i] = KnownFromWeek(held[i]);
    }
  }
  return figures;
}

std::optional<std::vector<Disagreement>> Disagreements(const KnownFigures& known,
                                                       const Figures& sums,
                                                       const SeasonTotals& totals) {
  bool evidence = false;
  std::vector<Disagreement> differences;
  for (std::size_t s = 0; s < kStatCount; ++s) {
    const auto stat = static_cast<Stat>(s);
    const double files = AsStored(stat, sums[s]);
    // A statistic is skipped when the league does not know it, when its section was not fully
    // read, or when the files' figure could not be stored. Only the figures that remain count as
    // evidence.
    if (!known[s] || !SectionRead(totals, SectionOf(stat)) || !Storable(stat, files)) continue;
    evidence = true;
    // Both figures are already rounded the way the update stores them, so exact equality is the
    // right test. For example, league receptions 0 against files 6 gives {receptions, 0, 6}.
    if (*known[s] != files) differences.push_back({stat, *known[s], files});
  }
  // No comparable figure gives nullopt. Full agreement gives an empty vector, so callers can tell
  // "no evidence" from "agrees".
  if (!evidence) return std::nullopt;
  return differences;
}

}  // namespace tabulon::capture

// The plan of an update checked against the league's week and the entries that stand.
#include "update/core/update_plan.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/text.hpp"
#include "update/core/league_history.hpp"

namespace tabulon {
namespace {

// The corrections `needed` names that are not among the standing corrections: each must be a
// correction of its week whose file's digest begins with the short digest the stamp gives.
std::vector<NeededCorrection> MissingCorrections(const std::vector<JournalEntry>& standing,
                                                 const std::vector<NeededCorrection>& needed) {
  std::vector<NeededCorrection> missing;
  for (const NeededCorrection& correction : needed) {
    const bool taken = std::any_of(standing.begin(), standing.end(), [&](const JournalEntry& e) {
      return e.kind == EntryKind::kCorrection && WholeWeekOf(e) == correction.week &&
             ShortDigest(e.download.digest) == correction.digest;
    });
    if (!taken) missing.push_back(correction);
  }
  return missing;
}

// The latest standing entry whose file is the very file of the plan, for another week.
const JournalEntry* SameFileOfAnotherWeek(const std::vector<JournalEntry>& standing,
                                          const UpdatePlan& plan) {
  for (auto entry = standing.rbegin(); entry != standing.rend(); ++entry) {
    if (entry->download.digest == plan.download.digest && entry->week != plan.week) {
      return &*entry;
    }
  }
  return nullptr;
}

bool StampedCorrection(const UpdatePlan& plan) { return plan.stamp && plan.stamp->correction; }

// A file's season that is not the league's, when both are known.
bool IsAnotherSeason(int season, int league_season) {
  return season != 0 && league_season != 0 && season != league_season;
}

// Why the plan cannot be applied whatever the answers, if it cannot: corrections its stamp needs
// that the league has not taken, or a correction of a week the league has not `taken`, perhaps
// of another season than the league's, `league_season`.
std::optional<Refusal> RefusalOf(const UpdatePlan& plan, const std::vector<JournalEntry>& standing,
                                 bool taken, int league_season) {
  if (plan.stamp) {
    std::vector<NeededCorrection> missing = MissingCorrections(standing, plan.stamp->after);
    if (!missing.empty()) {
      return Refusal{
          .kind = RefusalKind::kCorrectionsMissing, .week = plan.week, .missing = missing};
    }
  }
  if (StampedCorrection(plan) && !taken) {
    Refusal refusal{
        .kind = RefusalKind::kWeekNotTaken, .week = plan.week, .other_week = plan.league_week};
    if (IsAnotherSeason(plan.season, league_season)) {
      refusal.season = plan.season;
      refusal.league_season = league_season;
    }
    return refusal;
  }
  return std::nullopt;
}

// What the user is asked about the plan, in order; `league_season` is the season of the
// league's entries.
std::vector<Concern> ConcernsOf(const UpdatePlan& plan, const std::vector<JournalEntry>& standing,
                                int league_season) {
  std::vector<Concern> concerns;
  if (plan.stamp && static_cast<float>(plan.stamp->week) != plan.week) {
    concerns.push_back({.kind = ConcernKind::kStampedForAnotherWeek,
                        .week = plan.week,
                        .other_week = static_cast<float>(plan.stamp->week)});
  }
  if (IsAnotherSeason(plan.season, league_season)) {
    concerns.push_back({.kind = ConcernKind::kAnotherSeason,
                        .week = plan.week,
                        .season = plan.season,
                        .league_season = league_season});
  }
  // A file that says it is a correction needs no question: applied twice it changes nothing.
  if (plan.kind == EntryKind::kCorrection && !StampedCorrection(plan)) {
    concerns.push_back(
        {.kind = ConcernKind::kWeekTaken, .week = plan.week, .other_week = plan.league_week});
  }
  if (const JournalEntry* same = SameFileOfAnotherWeek(standing, plan)) {
    concerns.push_back(
        {.kind = ConcernKind::kSameFile, .week = plan.week, .other_week = same->week});
  }
  if (plan.kind == EntryKind::kUpdate && plan.week > plan.league_week + 1.0f) {
    concerns.push_back(
        {.kind = ConcernKind::kSkipsWeeks, .week = plan.week, .other_week = plan.league_week});
  }
  return concerns;
}

}  // namespace

bool IsWeekOfPlay(const std::string& text) {
  const std::string week = Trim(text);
  if (week.empty() || week.find_first_not_of("0123456789") != std::string::npos) return false;
  const float value = NumericValue(week);
  return value >= kFirstWeekOfPlay && value <= kLastWeekOfPlay;
}

int LeagueSeason(const std::vector<JournalEntry>& standing) {
  for (auto entry = standing.rbegin(); entry != standing.rend(); ++entry) {
    if (entry->season != 0) return entry->season;
  }
  return 0;
}

CheckedPlan CheckEarlierUpdates(const LeagueJournal& journal, UpdatePlan plan,
                                const AnswerConcern& answer) {
  const std::vector<JournalEntry> standing = journal.StandingEntries();
  if (plan.stamp) plan.season = plan.stamp->season;
  const int league_season = LeagueSeason(standing);
  // A new season's file is its first weeks, never a correction of the last season's.
  const bool taken = !IsAnotherSeason(plan.season, league_season) && plan.week <= plan.league_week;
  if (taken) plan.kind = EntryKind::kCorrection;
  if (std::optional<Refusal> refusal = RefusalOf(plan, standing, taken, league_season)) {
    return {.refusal = std::move(refusal)};
  }
  for (const Concern& concern : ConcernsOf(plan, standing, league_season)) {
    if (!answer(concern)) return {};
  }
  return {.plan = std::move(plan)};
}

}  // namespace tabulon

// The plan of an update checked against the updates that stand, then applied through the
// journal: all of it, or none.
#include "update/update_plan.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/text.hpp"
#include "update/problem_list.hpp"
#include "update/scan_loop.hpp"

namespace tabulon {
namespace {

// "week 6", "weeks 6 and 7", "weeks 6 to 9".
std::string WeeksText(const std::vector<JournalEntry>& updates) {
  const std::string first = ShownWeek(updates.front().week);
  const std::string last = ShownWeek(updates.back().week);
  if (updates.size() == 1) return "week " + first;
  return "weeks " + first + (updates.size() == 2 ? " and " : " to ") + last;
}

// A file for a week older than the league's last update (a correction that came late): the
// league goes back to before that week's update, takes the file for it, and the updates of the
// later weeks are applied again from their files as the journal kept them.
std::optional<UpdatePlan> CheckLateCorrection(UpdatePlan plan,
                                              const std::vector<JournalEntry>& standing,
                                              const AnswerApplyAgain& answer) {
  std::size_t later = standing.size();
  while (later > 0 && standing[later - 1].week > plan.week) --later;
  plan.reapplied.assign(standing.begin() + static_cast<std::ptrdiff_t>(later), standing.end());
  if (later > 0 && standing[later - 1].week == plan.week) plan.replaces = standing[later - 1];
  if (!answer({"Week " + ShownWeek(plan.week) + " is older than the league's week " +
                   ShownWeek(standing.back().week),
               "Apply it and re-apply " + WeeksText(plan.reapplied) + "?"})) {
    return std::nullopt;
  }
  return plan;
}

void StoreWeek(UpdateState& state, float week) {
  ConfigFile config;
  ConfigRecord record = config.Read();
  state.GameDiskFlag = record.GameDiskFlag;
  record.WeekOfPlay = week;
  config.Write(record);
}

// Opens the run's journal entries, the first one begun and the others joining it, so that they
// complete, or are put back, together.
class RunEntries {
 public:
  explicit RunEntries(LeagueJournal& journal) : journal_(journal) {}
  void Open(const EntryPlan& plan, int download_fd = -1) {
    if (begun_) {
      journal_.Join(plan, download_fd);
    } else {
      journal_.Begin(plan, download_fd);
    }
    begun_ = true;
  }

 private:
  LeagueJournal& journal_;
  bool begun_ = false;
};

// Closes the week's team files however its update ends, written back or not.
struct ClosingTeamFiles {
  OpenTeamFiles& files;
  ~ClosingTeamFiles() { files.CloseAll(); }
};

// Reads the download file as the journal kept it in the entry just opened: the bytes a later
// correction applies again are the very bytes read now. `typed` is its name as the user gave it.
void ReadDownloadFile(UpdateCore& core, UpdateState& state, const std::string& name,
                      const std::string& typed) {
  OnDownloadFile(name, typed, [&] {
    DownloadStream download(name, core.journal.OpenKeptDownload());
    if (!SkipToFirstTeam(core.observer, state, download)) ExitProgram(1);
    ReadTeamBlocks(core, state, download);
    download.Close();
  });
}

// The league files a week's update may write, and those it puts back to take `replaces` out.
std::vector<std::string> FilesOfWeek(UpdateCore& core,
                                     const std::optional<JournalEntry>& replaces) {
  std::vector<std::string> files = LeagueFilesToJournal(core.owners);
  if (replaces) {
    for (const std::string& name : core.journal.FilesBefore(*replaces)) files.push_back(name);
  }
  return files;
}

// One week to apply: its journal entry, the update it takes the place of, the download file it
// is read from (open, to be kept in the entry), and that file's name as the user gave it.
struct WeekToApply {
  EntryPlan entry;
  std::optional<JournalEntry> replaces;
  int download_fd = -1;
  std::string typed;
  bool first_week = false;  // the week chosen, not a later one applied again
};

// Applies one week: journalled first, the update it replaces taken out (so the weekly figures
// are reckoned against the season totals the league held before it), the week stored, then the
// index and the scan.
void ApplyWeek(UpdateCore& core, UpdateState& state, RunEntries& entries, const WeekToApply& week) {
  entries.Open(week.entry, week.download_fd);
  if (week.replaces) core.journal.RestoreBefore(*week.replaces);
  StoreWeek(state, week.entry.week);
  core.observer.WeekBegins();
  state.Index.clear();
  // The files the index reads are those the scan writes: each read once.
  const ClosingTeamFiles closing{state.TeamFiles};
  state.Index = ReadStarterIndex(core.owners, state.TeamFiles,
                                 [&core] { core.observer.RosterPlaceReached(); });
  core.observer.IndexBuilt(week.first_week);
  ReadDownloadFile(core, state, week.entry.download.name, week.typed);
}

void ApplyPlan(UpdateCore& core, UpdateState& state, const UpdatePlan& plan) {
  RunEntries entries(core.journal);
  for (auto later = plan.reapplied.rbegin(); later != plan.reapplied.rend(); ++later) {
    entries.Open(EntryPlan{EntryKind::kUndo, later->week, later->download, later->id,
                           core.journal.FilesBefore(*later)});
    core.journal.RestoreBefore(*later);
  }
  const UniqueFd chosen = OnDownloadFile(plan.download.name, plan.typed_name, [&] {
    return UniqueFd(OpenRegularFile(plan.download.name, O_RDONLY));
  });
  ApplyWeek(core, state, entries,
            WeekToApply{
                EntryPlan{EntryKind::kUpdate, plan.week, plan.download,
                          plan.replaces ? plan.replaces->id : "", FilesOfWeek(core, plan.replaces)},
                plan.replaces, chosen.Get(), plan.typed_name, true});
  // The chosen week's index is the one reported; the weeks applied again each build their own.
  StarterIndex reported = std::move(state.Index);
  for (const JournalEntry& later : plan.reapplied) {
    const UniqueFd kept = core.journal.OpenKeptDownload(later);
    ApplyWeek(core, state, entries,
              WeekToApply{EntryPlan{EntryKind::kUpdate, later.week, later.download, "",
                                    FilesOfWeek(core, std::nullopt)},
                          std::nullopt, kept.Get(), later.download.name, false});
  }
  core.journal.Complete();
  // From here the update stands, whatever happens to the report or the game offer.
  state.Index = std::move(reported);
  state.Result.applied = true;
  state.Result.week = plan.week;
  state.Result.starters_not_updated =
      static_cast<int>(std::count_if(state.Index.begin(), state.Index.end(), IsProblemPlayer));
}

}  // namespace

bool IsWeekOfPlay(const std::string& text) {
  const std::string week = Trim(text);
  if (week.empty() || week.find_first_not_of("0123456789") != std::string::npos) return false;
  const float value = NumericValue(week);
  return value >= kFirstWeekOfPlay && value <= kLastWeekOfPlay;
}

std::optional<UpdatePlan> CheckEarlierUpdates(LeagueJournal& journal, UpdatePlan plan,
                                              const AnswerApplyAgain& answer) {
  const std::vector<JournalEntry> standing = journal.StandingUpdates();
  if (standing.empty()) return plan;
  const JournalEntry& last = standing.back();
  if (plan.week < last.week) return CheckLateCorrection(std::move(plan), standing, answer);
  const bool same_week = plan.week == last.week;
  if (same_week || plan.download.digest == last.download.digest) {
    const std::string week = ShownWeek(last.week);
    const bool yes =
        same_week
            ? answer({"Week " + week + " was already applied", "Apply this file in its place?"})
            : answer({"Already applied for week " + week, "Apply it as week " + week + " again?"});
    if (!yes) return std::nullopt;
    plan.replaces = last;
    plan.week = last.week;
    return plan;
  }
  for (auto earlier = standing.rbegin() + 1; earlier != standing.rend(); ++earlier) {
    if (earlier->download.digest != plan.download.digest) continue;
    if (!answer({"Already applied for week " + ShownWeek(earlier->week), "Apply it anyway?"})) {
      return std::nullopt;
    }
    break;
  }
  return plan;
}

void ApplyUpdatePlan(UpdateCore& core, UpdateState& state, const UpdatePlan& plan) {
  try {
    ApplyPlan(core, state, plan);
  } catch (const DamagedJournal& damaged) {
    // A backup of an update taken out cannot be trusted: what was written is put back.
    core.journal.RollBackOpen();
    core.observer.UpdateUnreplaceable(damaged.Week());
    throw ProgramEnd{1, true,
                     "tabulon: the backup of week " + ShownWeek(damaged.Week()) +
                         " is damaged, so that update cannot be replaced; the league was left as "
                         "it is"};
  } catch (...) {
    core.journal.RollBackOpen();
    throw;
  }
}

}  // namespace tabulon

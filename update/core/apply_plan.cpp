// A checked plan applied through the journal: all of it, or none.
#include "update/core/apply_plan.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "league/league_files.hpp"
#include "platform/core/file_calls.hpp"
#include "update/core/correction.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/problem_list.hpp"
#include "update/core/scan_loop.hpp"

namespace tabulon {
namespace {

// Stores the week in config.dta; returns the record's GameDiskFlag, for the game offer.
std::int16_t StoreWeek(float week) {
  ConfigFile config;
  ConfigRecord record = config.Read();
  record.WeekOfPlay = week;
  config.Write(record);
  return record.GameDiskFlag;
}

// Reads the download file as the journal kept it in the entry just opened: the bytes a later
// correction is measured against are the very bytes read now. `typed` is its name as the user
// gave it. False, nothing written, when it has no first team's block.
bool ReadDownloadFile(UpdateCore& core, UpdateState& state, const std::string& name,
                      const std::string& typed) {
  return OnDownloadFile(name, typed, [&] {
    DownloadStream download(name, core.journal.OpenKeptDownload());
    if (!ScanDownload(core, state, download)) return false;
    state.Result.long_lines = download.LongLinesPassedOver();
    state.Result.first_long_line = download.FirstLongLine();
    state.Result.download = typed;
    download.Close();
    return true;
  });
}

// A new week's update: journalled first (the league files and the download file), the week
// stored, then the index and the scan, and the entry completed. Left open, with nothing of the
// scan written, when the download file has no first team.
RunEnd ApplyUpdate(UpdateCore& core, UpdateState& state, const UpdatePlan& plan) {
  {
    const UniqueFd chosen = OnDownloadFile(plan.download.name, plan.typed_name, [&] {
      return UniqueFd(OpenRegularFile(plan.download.name, O_RDONLY));
    });
    core.journal.Begin(EntryPlan{EntryKind::kUpdate, plan.week, plan.download, "",
                                 LeagueFilesToJournal(core.owners), plan.season},
                       chosen.Get());
  }
  const std::int16_t game_disk_flag = StoreWeek(plan.week);
  core.observer.WeekBegins();
  {
    // The files the index reads are those the scan writes: each read once.
    const ClosingTeamFiles closing{state.TeamFiles};
    IndexTeams(core, state);
    core.observer.IndexBuilt();
    if (!ReadDownloadFile(core, state, plan.download.name, plan.typed_name)) {
      return ends::NoFirstTeam{plan.download.name};
    }
  }
  core.journal.Complete();
  // From here the update stands, whatever happens to the report or the game offer.
  state.Result.applied = true;
  state.Result.week = plan.week;
  state.Result.starters_not_updated =
      static_cast<int>(std::count_if(state.Index.begin(), state.Index.end(), IsProblemPlayer));
  return ends::Completed{game_disk_flag};
}

}  // namespace

RunEnd ApplyUpdatePlan(UpdateCore& core, UpdateState& state, const UpdatePlan& plan) {
  RunEnd end;
  try {
    end = plan.kind == EntryKind::kCorrection ? ApplyCorrection(core, state, plan)
                                              : ApplyUpdate(core, state, plan);
  } catch (...) {
    core.journal.RollBackOpen();
    throw;
  }
  // A download file without the first team's block is found so once its entry is open.
  if (std::holds_alternative<ends::NoFirstTeam>(end)) core.journal.RollBackOpen();
  return end;
}

}  // namespace tabulon

// The league's lock, the team files looked for, and the recovery of unfinished entries at the
// start of a run.
#include "update/core/league_taking.hpp"

#include <filesystem>
#include <string>
#include <system_error>

namespace tabulon {
namespace {

// The lock, taken once for the run: the league is ours from here, or another Tabulon has it.
std::optional<RunEnd> Lock(LeagueJournal& journal) {
  long holder = 0;
  if (!journal.Lock(holder)) return ends::LeagueInUse{holder};
  return std::nullopt;
}

bool HasJournal() {
  std::error_code ignored;
  return std::filesystem::is_directory(kJournalDirectory, ignored);
}

// Puts back every entry an earlier run did not finish, and tells the front end of each. Until
// the commissioner decides, a league left half-written is neither updated nor undone: they may
// put back a copy of their own first, then accept the league as it stands.
std::optional<RunEnd> Recover(FrontEnd& front, LeagueJournal& journal) {
  bool asked = false;
  for (const Recovery& recovery : journal.RecoverUnfinished()) {
    if (asked || !recovery.LeavesLeagueHalfWritten()) {
      front.RecoveryFound(recovery);
      continue;
    }
    asked = true;
    if (!front.AcceptHalfWrittenLeague(recovery)) return ends::HalfWrittenLeague{recovery};
    journal.AcceptLeagueAsItStands();
  }
  return std::nullopt;
}

}  // namespace

std::optional<RunEnd> TakeLeague(FrontEnd& front, UpdateRun& run) {
  const bool locked_early = HasJournal();
  if (locked_early) {
    if (std::optional<RunEnd> end = Lock(run.journal)) return end;
  }
  front.RunBegins();
  run.owners = ReadOwners();
  // Without owner 1's team file, the run was started in the wrong directory.
  const std::string first_team = TeamFileName(run.owners.OwnerTeam(1));
  if (!TeamFileExists(first_team)) {
    if (run.owners.OwnerCount() == 0) return ends::NoTeamFiles{""};
    return ends::NoTeamFiles{first_team, run.owners.OwnerTeam(1)};
  }
  if (!locked_early) {
    if (std::optional<RunEnd> end = Lock(run.journal)) return end;
  }
  return Recover(front, run.journal);
}

std::optional<RunEnd> TakeLeagueToUndo(FrontEnd& front, LeagueJournal& journal) {
  if (std::optional<RunEnd> end = Lock(journal)) return end;
  return Recover(front, journal);
}

}  // namespace tabulon

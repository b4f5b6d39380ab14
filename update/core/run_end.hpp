// How a run of the core ended: a typed outcome for each way, with what the program needs to carry
// it out. The core never ends the program itself; only the program turns an outcome into an exit
// status, a window or a line on standard error (program/run.cpp for the screens, program/apply.cpp
// without them). Failures (TrappedFailure) and the ends by Ctrl+C or a signal (ProgramEnd) still
// leave the core as exceptions, the league put back.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "league/journal.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {
namespace ends {

// The update or the correction stands: what it did is in UpdateState::Result. config.dta's
// GameDiskFlag tells where the game offered next starts from.
struct Completed {
  std::int16_t game_disk_flag = 0;
};
// Another Tabulon holds the league's lock: process `holder` (0 when it could not be told).
struct LeagueInUse {
  long holder = 0;
};
// Owner 1's team file, `team_file`, is not here (none is named when owners.dta names no team):
// the run was started in the wrong directory, or owner 1's name, `team`, makes no file name.
struct NoTeamFiles {
  std::string team_file;
  std::string team{};
};
// An earlier run left the league half-written, or may have (`recovery`, the first such found),
// and it was not accepted as it stands.
struct HalfWrittenLeague {
  Recovery recovery;
};
// The download file was not found where `file` says, and no other was given.
struct DownloadNotFound {
  std::string file;
};
// No week of play was given for `typed`, and its stamp names none.
struct NoWeekOfPlay {
  std::string typed;
};
// A concern about the file `typed` was answered NO, and no other file chosen.
struct Declined {
  Concern concern;
  std::string typed;
};
// The file `typed` was refused, whatever the answers.
struct Refused {
  Refusal refusal;
  std::string typed;
};
// `download` has no first team's block near its start: it is no download file. The update was
// put back.
struct NoFirstTeam {
  std::string download;
};
// The undo's ends: nothing stands to undo; the question answered NO; `entry` undone; or a
// backup it needs damaged (that of `damaged`, `entry` itself but for an update of an earlier
// version that replaced another), so that nothing was undone.
struct NothingToUndo {};
struct UndoDeclined {};
struct Undone {
  JournalEntry entry;
};
struct UndoBackupDamaged {
  JournalEntry entry;
  JournalEntry damaged;
};

}  // namespace ends

using RunEnd = std::variant<ends::Completed, ends::LeagueInUse, ends::NoTeamFiles,
                            ends::HalfWrittenLeague, ends::DownloadNotFound, ends::NoWeekOfPlay,
                            ends::Declined, ends::Refused, ends::NoFirstTeam, ends::NothingToUndo,
                            ends::UndoDeclined, ends::Undone, ends::UndoBackupDamaged>;

// The visitor of an outcome made of one lambda for each of its kinds.
template <typename... Each>
struct Overloaded : Each... {
  using Each::operator()...;
};
template <typename... Each>
Overloaded(Each...) -> Overloaded<Each...>;

}  // namespace tabulon

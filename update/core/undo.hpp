// Undoing the last update or correction of the league (tabulon --undo): the league taken, the
// front end asked, and the league put back as it was before the entry, all or nothing like an
// update.
#pragma once

#include "league/journal.hpp"
#include "update/core/front_end.hpp"
#include "update/core/run_end.hpp"

namespace tabulon {

// True when the journal holds an update or a correction that can be undone, or an unfinished
// entry that a run must put back first. A journal that cannot be read says yes, so that the run
// tells why.
bool HasSomethingToUndo(const LeagueJournal& journal);

// Takes the league (TakeLeagueToUndo), then asks the front end whether to undo its last standing
// update or correction, naming the league files changed since; YES puts the league back as it was
// before it, from that entry's own backups, journalled so that an undo cut short is put back at
// the next start. Returns ends::Undone, ends::UndoDeclined, ends::NothingToUndo, or
// ends::UndoBackupDamaged with the league as it was; or the league's ends.
RunEnd UndoLastEntry(FrontEnd& front, LeagueJournal& journal);

}  // namespace tabulon

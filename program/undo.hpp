// Undoing the last update of the league (tabulon --undo): the update shown, a yes/no question,
// and the league put back as it was before it, all or nothing like an update.
#pragma once

#include <string>
#include <vector>

#include "league/journal.hpp"
#include "program/context.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// True when the journal holds an update or a correction that can be undone, or an unfinished entry
// that a run must put back first. A journal that cannot be read says yes, so that the run tells
// why.
bool HasSomethingToUndo(const LeagueJournal& journal);

// The lines that show the update (or correction) to be undone, and the league files changed since
// it (the game played the week, say), which the undo puts back too.
LineList UndoNoticeLines(const JournalEntry& update, const std::vector<std::string>& changed = {});

// Takes the league, shows its last standing update or correction and asks whether to undo it;
// YES puts the league back as it was before it, from that entry's own backups. Always ends the
// program: status 0 after the undo or a NO, 1 when there is nothing to undo or its backup is
// damaged.
[[noreturn]] void UndoLastUpdate(ProgramContext& context);

}  // namespace tabulon

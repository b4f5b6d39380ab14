// The screens of taking the league and of the undo: what an earlier run left unfinished and what
// became of it, the question over a half-written league, and the undo's notice and question.
#pragma once

#include <string>
#include <vector>

#include "league/journal.hpp"
#include "screenkit/windows.hpp"
#include "update/screens/update_context.hpp"

namespace tabulon {

// The message's lines for an entry an earlier run left unfinished and what became of it; the run
// without a screen says them on one line.
LineList RecoveryLines(const Recovery& recovery);
// What an entry did, as the messages name it: "update", "correction" or "undo".
std::string WhatDidNotFinish(const JournalEntry& entry);
bool IsCorrection(const JournalEntry& entry);

// That message, over the screen as it stands, waiting for a key; it stays until CloseWindow.
void ShowRecovery(UpdateContext& ctx, const Recovery& recovery);

// "Accept the league as it stands?", NO first: true for YES.
bool AskToAcceptHalfWrittenLeague(UpdateContext& ctx);

// The lines that show the update (or correction) to be undone, and the league files changed since
// it (the game played the week, say), which the undo puts back too.
LineList UndoNoticeLines(const JournalEntry& update, const std::vector<std::string>& changed = {});

// Shows the update to be undone and asks whether to undo it, NO first (an undo is not taken by a
// stray Enter): true for YES. With files changed since, the question says they are put back.
bool AskToUndo(UpdateContext& ctx, const JournalEntry& update,
               const std::vector<std::string>& changed);

// How the messages name what is undone: "week 5", or "week 3's correction"; `week` is the first
// word as the sentence needs it.
std::string WhatIsUndone(const JournalEntry& entry, const std::string& week = "week");

}  // namespace tabulon

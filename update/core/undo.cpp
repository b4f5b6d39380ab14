// The undo of the last update.
#include "update/core/undo.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"
#include "update/core/league_taking.hpp"

namespace tabulon {
namespace {

// Journalled like an update, so that an undo cut short is put back at the next start.
void PutBackBefore(LeagueJournal& journal, const JournalEntry& update) {
  journal.Begin(EntryPlan{EntryKind::kUndo, update.week, update.download, update.id,
                          journal.FilesBefore(update)});
  try {
    journal.RestoreBefore(update);
    journal.Complete();
  } catch (...) {
    journal.RollBackOpen();
    throw;
  }
}

}  // namespace

bool HasSomethingToUndo(const LeagueJournal& journal) {
  try {
    return !journal.StandingEntries().empty() || journal.HasUnfinished();
  } catch (const TrappedFailure&) {
    return true;
  }
}

RunEnd UndoLastEntry(FrontEnd& front, LeagueJournal& journal) {
  if (std::optional<RunEnd> end = TakeLeagueToUndo(front, journal)) return std::move(*end);
  // The last entry that stands, update or correction: each is undone by its own backups.
  const std::vector<JournalEntry> standing = journal.StandingEntries();
  if (standing.empty()) return ends::NothingToUndo{};
  const JournalEntry& update = standing.back();
  // Every backup the undo takes is checked before it is offered: one that cannot be done is
  // neither asked about nor begun, and leaves the journal as it was too.
  try {
    journal.CheckRestorable(update);
  } catch (const DamagedJournal& damaged) {
    return ends::UndoBackupDamaged{update, damaged.Entry()};
  }
  if (!front.ConfirmUndo(update, journal.ChangedSince(update))) return ends::UndoDeclined{};
  try {
    PutBackBefore(journal, update);
  } catch (const DamagedJournal& damaged) {
    return ends::UndoBackupDamaged{update, damaged.Entry()};
  }
  return ends::Undone{update};
}

}  // namespace tabulon

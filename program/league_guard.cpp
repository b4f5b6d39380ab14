// The league's lock and the recovery of unfinished updates at the start of a run.
#include "program/league_guard.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/errors.hpp"
#include "platform/core/text.hpp"
#include "screenkit/verify.hpp"

namespace tabulon {
namespace {

// The screen position of the YES/NO question over a half-written league, given to Verify.
constexpr int kQuestionRow = 17;
constexpr int kQuestionCol = 25;

// The word for an unfinished entry in the recovery messages; kUpdate breaks out of the switch to
// the return after it, so every kind gets a word.
std::string WhatDidNotFinish(const JournalEntry& entry) {
  switch (entry.kind) {
    case EntryKind::kUndo: return "undo";
    case EntryKind::kCorrection: return "correction";
    case EntryKind::kUpdate: break;
  }
  return "update";
}

// The second line of a recovery message: the entry's week as ShownWeek writes it, then its
// download file's name, ending in a full stop.
std::string WeekAndFile(const JournalEntry& entry) {
  return "week " + ShownWeek(entry.week) + ", from " + entry.download.name + ".";
}

void ShowMessage(ProgramContext& context, LineList lines) {
  OpenCenteredWindow(context.console, context.styles.MessageStyle, kMessageRow, std::move(lines));
}

// The lock, taken once for the run: the league is ours from here, or another Tabulon has it.
void LockLeague(ProgramContext& context) {
  // A run that already holds the lock, as LockLeagueEarly may have taken it, does not take it
  // again.
  if (context.league_locked) return;
  long holder = 0;
  // Lock fills `holder` with the other process when it is known; when it stays 0, the message and
  // the note name no process.
  if (!context.journal.Lock(holder)) {
    ShowMessage(context, LeagueInUseLines(holder));
    // The message window goes up first, then the run ends with status 1 and the note for standard
    // error.
    ExitProgram(1, LeagueInUseNote(holder));
  }
  context.league_locked = true;
}

// Until the commissioner decides, a league left half-written is neither updated nor undone:
// they may put back a copy of their own first, then accept the league as it stands. NO first.
void DecideOverHalfWrittenLeague(ProgramContext& context) {
  std::string question = "Accept the league as it stands?";
  std::string second;
  // The answer starts at NO, so the question offers NO first; anything but YES ends the run before
  // the journal accepts anything.
  context.answer = Answer::kNo;
  if (Verify(context.console, context.styles, kQuestionRow, kQuestionCol, question, second,
             context.answer) != Answer::kYes) {
    ExitProgram(1, HalfWrittenNote());
  }
  context.journal.AcceptLeagueAsItStands();
}

}  // namespace

// Holder 4127 gives "...by another Tabulon (process 4127); nothing was changed"; a holder of 0 or
// below drops the bracket.
std::string LeagueInUseNote(long holder) {
  return "tabulon: this league is being updated by another Tabulon" +
         (holder > 0 ? " (process " + std::to_string(holder) + ")" : "") + "; nothing was changed";
}

std::string HalfWrittenNote() {
  return "tabulon: the league is half-written: an update that did not finish cannot be put back "
         "from its backup in " +
         std::string(kJournalDirectory) + "; nothing was changed";
}

LineList LeagueInUseLines(long holder) {
  const std::string who =
      holder > 0 ? "another Tabulon (process " + std::to_string(holder) + ")." : "another Tabulon.";
  return {"This league is being updated by", who, "Try again when it has finished."};
}

LineList RecoveryLines(const Recovery& recovery) {
  const JournalEntry& entry = recovery.entry;
  switch (recovery.outcome) {
    case Recovery::Outcome::kPutBack:
      return {"The last " + WhatDidNotFinish(entry) + " did not finish:", WeekAndFile(entry),
              "The league has been put back",
              "as it was before that " + WhatDidNotFinish(entry) + "."};
    case Recovery::Outcome::kBackupDamaged:
      return {"The last " + WhatDidNotFinish(entry) + " did not finish:", WeekAndFile(entry),
              "Its backup in " + std::string(kJournalDirectory) + " is damaged,",
              "so the league is left half-written."};
    // kUnreadable breaks out to the last return, whose second line is the entry's id, not its week
    // and file.
    case Recovery::Outcome::kUnreadable: break;
  }
  return {"A backup in " + std::string(kJournalDirectory) + " is damaged:", entry.id,
          "It cannot be used, so the league", "may be left half-written."};
}

void LockLeagueEarly(ProgramContext& context) {
  // The error is ignored: a path that cannot be checked counts as no journal, and locking is left
  // to TakeLeague.
  std::error_code ignored;
  if (std::filesystem::is_directory(kJournalDirectory, ignored)) LockLeague(context);
}

void TakeLeague(ProgramContext& context) {
  LockLeague(context);
  bool half_written = false;
  // Each recovery's window stays open while the question may be asked over it, and is closed
  // before the next one.
  for (const Recovery& recovery : context.journal.RecoverUnfinished()) {
    ShowMessage(context, RecoveryLines(recovery));
    // Only the first recovery that leaves the league half-written asks; a YES has already accepted
    // the league for any later one.
    if (recovery.LeavesLeagueHalfWritten() && !half_written) {
      half_written = true;
      DecideOverHalfWrittenLeague(context);
    }
    CloseWindow(context.console);
  }
}

}  // namespace tabulon

// The league's lock and the recovery of unfinished updates at the start of a run.
#include "program/league_guard.hpp"

#include <string>

#include "platform/errors.hpp"
#include "screenkit/text.hpp"

namespace tabulon {
namespace {

constexpr int kMessageRow = 10;

std::string WhatDidNotFinish(const JournalEntry& entry) {
  return entry.kind == EntryKind::kUndo ? "undo" : "update";
}

std::string WeekAndFile(const JournalEntry& entry) {
  return "week " + Trim(FormatSingle(entry.week)) + ", from " + entry.download.name + ".";
}

void ShowMessage(ProgramContext& context, LineList lines) {
  OpenCenteredWindow(context.console, context.styles.MessageStyle, kMessageRow, std::move(lines));
}

}  // namespace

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
              "so the league was left as it is."};
    case Recovery::Outcome::kUnreadable: break;
  }
  return {"A backup in " + std::string(kJournalDirectory) + " is damaged:", entry.id,
          "It was not used, and the league", "was left as it is."};
}

void TakeLeague(ProgramContext& context) {
  long holder = 0;
  if (!context.journal.Lock(holder)) {
    ShowMessage(context, LeagueInUseLines(holder));
    ExitProgram(1);
  }
  for (const Recovery& recovery : context.journal.RecoverUnfinished()) {
    ShowMessage(context, RecoveryLines(recovery));
    CloseWindow(context.console);
  }
}

}  // namespace tabulon

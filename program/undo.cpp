// The undo of the last update.
#include "program/undo.hpp"

#include "platform/errors.hpp"
#include "program/league_guard.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/text.hpp"

namespace tabulon {
namespace {

constexpr int kNoticeRow = 6;
constexpr int kMessageRow = 10;
constexpr int kQuestionRow = 16;
constexpr int kQuestionCol = 27;
constexpr int kLineWidth = 40;

std::string ShownWeek(const JournalEntry& entry) { return Trim(FormatSingle(entry.week)); }

// A line of the notice: centred in its 40 columns.
std::string CenteredLine(std::string text) { return Centered(std::move(text), kLineWidth); }

[[noreturn]] void EndWithMessage(ProgramContext& context, LineList lines, int status) {
  OpenCenteredWindow(context.console, context.styles.MessageStyle, kMessageRow, std::move(lines));
  ExitProgram(status);
}

bool AskToUndo(ProgramContext& context, const JournalEntry& update) {
  ClearScreen(context.console);
  OpenCenteredWindow(context.console, context.styles.NoticeStyle, kNoticeRow,
                     UndoNoticeLines(update));
  std::string question = "Undo week " + ShownWeek(update) + "?";
  std::string second;
  context.answer = 2;  // NO first: an undo is not taken by a stray Enter
  Verify(context.console, context.styles, kQuestionRow, kQuestionCol, question, second,
         context.answer);
  return context.answer == 1;
}

// Journalled like an update, so that an undo cut short is put back at the next start.
void PutBackBefore(ProgramContext& context, const JournalEntry& update) {
  LeagueJournal& journal = context.journal;
  journal.Begin(EntryKind::kUndo, update.week, update.download, update.id,
                journal.FilesBefore(update));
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
  return !journal.StandingUpdates().empty() || journal.HasUnfinished();
}

LineList UndoNoticeLines(const JournalEntry& update) {
  return {CenteredLine("Undo the last update"),
          "",
          CenteredLine("Week " + ShownWeek(update) + ", from " + update.download.name),
          CenteredLine("applied " + update.time.substr(0, 16)),
          "",
          CenteredLine("The league's files go back to what"),
          CenteredLine("they were before this update.")};
}

void UndoLastUpdate(ProgramContext& context) {
  WindowDefaults(context.styles);
  TakeLeague(context);
  const std::vector<JournalEntry> standing = context.journal.StandingUpdates();
  if (standing.empty()) EndWithMessage(context, {"There is no update to undo."}, 1);
  const JournalEntry& update = standing.back();
  if (!AskToUndo(context, update)) ExitProgram(0);
  try {
    PutBackBefore(context, update);
  } catch (const DamagedJournal&) {
    EndWithMessage(context,
                   {"The backup of week " + ShownWeek(update) + " is damaged,",
                    "so it cannot be undone.", "The league was left as it is."},
                   1);
  }
  EndWithMessage(
      context,
      {"Week " + ShownWeek(update) + " has been undone.", "The league is as it was before it."}, 0);
}

}  // namespace tabulon

// The undo of the last update.
#include "program/undo.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/text.hpp"
#include "program/league_guard.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"

namespace tabulon {
namespace {

constexpr int kNoticeRow = 6;
constexpr int kQuestionRow = 16;
constexpr int kQuestionCol = 27;

// The names, joined by commas, on two lines at most, so the notice stays clear of the question
// below it: the second ends "and N more" when they do not all fit.
LineList ChangedFileLines(const std::vector<std::string>& changed) {
  constexpr std::size_t kRoomForMore = 12;  // " and 99 more"
  const auto width = static_cast<std::size_t>(kMessageLineWidth);
  LineList lines = {""};
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const bool last = i + 1 == changed.size();
    const std::string piece = changed[i] + (last ? "" : ",");
    const std::size_t room = lines.size() == 2 && !last ? width - kRoomForMore : width;
    if (!lines.back().empty() && lines.back().size() + 1 + piece.size() > room) {
      if (lines.size() == 2) {
        lines.back() += " and " + std::to_string(changed.size() - i) + " more";
        break;
      }
      lines.emplace_back();
    }
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += piece;
  }
  return lines;
}

// A line of the notice: centred in its 40 columns.

[[noreturn]] void EndWithMessage(ProgramContext& context, LineList lines, int status) {
  OpenCenteredWindow(context.console, context.styles.MessageStyle, kMessageRow, std::move(lines));
  ExitProgram(status);
}

// How the question and the message name what is undone: "week 5", or "week 3's correction";
// `week` is the first word as the sentence needs it.
std::string WhatIsUndone(const JournalEntry& entry, const std::string& week = "week") {
  const std::string what = week + " " + ShownWeek(entry.week);
  return entry.kind == EntryKind::kCorrection ? what + "'s correction" : what;
}

bool AskToUndo(ProgramContext& context, const JournalEntry& update,
               const std::vector<std::string>& changed) {
  ClearScreen(context.console);
  OpenCenteredWindow(context.console, context.styles.NoticeStyle, kNoticeRow,
                     UndoNoticeLines(update, changed));
  std::string question = "Undo " + WhatIsUndone(update) + "?";
  std::string second;
  if (!changed.empty()) {
    question = "Put back the changed files";
    second = "and undo " + WhatIsUndone(update) + " anyway?";
  }
  context.answer = Answer::kNo;  // NO first: an undo is not taken by a stray Enter
  return Verify(context.console, context.styles, kQuestionRow, kQuestionCol, question, second,
                context.answer) == Answer::kYes;
}

// Journalled like an update, so that an undo cut short is put back at the next start.
void PutBackBefore(ProgramContext& context, const JournalEntry& update) {
  LeagueJournal& journal = context.journal;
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

LineList UndoNoticeLines(const JournalEntry& update, const std::vector<std::string>& changed) {
  const bool correction = update.kind == EntryKind::kCorrection;
  const std::string what = correction ? "correction" : "update";
  LineList lines = {
      MessageLine("Undo the last " + what), "",
      MessageLine("Week " + ShownWeek(update.week) + (correction ? " corrected" : "") + ", from " +
                  update.download.name),
      MessageLine("applied " + update.time.substr(0, 16)), ""};
  if (changed.empty()) {
    lines.push_back(MessageLine("The league's files go back to what"));
    lines.push_back(MessageLine("they were before this " + what + "."));
    return lines;
  }
  lines.push_back(MessageLine("Changed since, by the game or by hand:"));
  for (const std::string& line : ChangedFileLines(changed)) lines.push_back(MessageLine(line));
  return lines;
}

void UndoLastUpdate(ProgramContext& context) {
  WindowDefaults(context.styles);
  TakeLeague(context);
  // The last entry that stands, update or correction: each is undone by its own backups.
  const std::vector<JournalEntry> standing = context.journal.StandingEntries();
  if (standing.empty()) EndWithMessage(context, {"There is no update to undo."}, 1);
  const JournalEntry& update = standing.back();
  if (!AskToUndo(context, update, context.journal.ChangedSince(update))) ExitProgram(0);
  try {
    PutBackBefore(context, update);
  } catch (const DamagedJournal&) {
    EndWithMessage(context,
                   {"The backup of week " + ShownWeek(update.week) + " is damaged,",
                    "so it cannot be undone.", "The league was left as it is."},
                   1);
  }
  EndWithMessage(
      context,
      {WhatIsUndone(update, "Week") + " has been undone.", "The league is as it was before it."},
      0);
}

}  // namespace tabulon

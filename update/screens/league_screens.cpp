// The messages and questions of taking the league and of the undo.
#include "update/screens/league_screens.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "platform/core/text.hpp"
#include "screenkit/dialogs.hpp"
#include "screenkit/screen_services.hpp"

namespace tabulon {
namespace {

constexpr int kHalfWrittenRow = 17;
constexpr int kHalfWrittenCol = 25;
constexpr int kNoticeRow = 6;
constexpr int kUndoQuestionRow = 16;
constexpr int kUndoQuestionCol = 27;

// For example, "week 5, from week5.txt.", or "correction of week 5, from week5.txt." for a
// correction.
std::string WeekAndFile(const JournalEntry& entry) {
  const std::string week = "week " + ShownWeek(entry.week) + ", from " + entry.download.name + ".";
  return IsCorrection(entry) ? "correction of " + week : week;
}

// The names, joined by commas, on two lines at most, so the notice stays clear of the question
// below it: the second ends "and N more" when they do not all fit.
LineList ChangedFileLines(const std::vector<std::string>& changed) {
  // The room kept on the second line for its tail. It is kept only before a piece that is not the
  // last, since the last piece needs no tail.
  constexpr std::size_t kRoomForMore = 12;  // " and 99 more"
  const auto width = static_cast<std::size_t>(kMessageLineWidth);
  LineList lines = {""};
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const bool last = i + 1 == changed.size();
    const std::string piece = changed[i] + (last ? "" : ",");
    const std::size_t room = lines.size() == 2 && !last ? width - kRoomForMore : width;
    // A piece always goes on a line that is still empty, even one wider than the line. A piece
    // that would overflow a line that already holds text starts the next line, or, on the second
    // line, ends the list.
    if (!lines.back().empty() && lines.back().size() + 1 + piece.size() > room) {
      if (lines.size() == 2) {
        // The count includes the piece that did not fit. With 10 names and the seventh (i = 6) not
        // fitting, this gives "and 4 more".
        lines.back() += " and " + std::to_string(changed.size() - i) + " more";
        break;
      }
      lines.emplace_back();
    }
    // Every piece but the last ends in a comma, so pieces are joined by ", " across a line and by
    // a bare comma at a line's end.
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += piece;
  }
  return lines;
}

}  // namespace

bool IsCorrection(const JournalEntry& entry) {
  // An update of an earlier version that replaced another was that week's correction.
  return entry.kind == EntryKind::kCorrection ||
         (entry.kind == EntryKind::kUpdate && !entry.target.empty());
}

std::string WhatDidNotFinish(const JournalEntry& entry) {
  // An undo is checked first, so it is named "undo" whatever its target.
  if (entry.kind == EntryKind::kUndo) return "undo";
  return IsCorrection(entry) ? "correction" : "update";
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
    // An unreadable backup falls through to the lines below. These name the backup by the entry's
    // id rather than by its week and file.
    case Recovery::Outcome::kUnreadable: break;
  }
  return {"A backup in " + std::string(kJournalDirectory) + " is damaged:", entry.id,
          "It cannot be used, so the league", "may be left half-written."};
}

void ShowRecovery(UpdateContext& ctx, const Recovery& recovery) {
  OpenCenteredWindow(ctx.console, ctx.styles.MessageStyle, kMessageRow, RecoveryLines(recovery));
}

bool AskToAcceptHalfWrittenLeague(UpdateContext& ctx) {
  // Until the commissioner decides, a league left half-written is neither updated nor undone:
  // they may put back a copy of their own first, then accept the league as it stands.
  ctx.answer =
      Ask(ctx.console, ctx.styles,
          {kHalfWrittenRow, kHalfWrittenCol, "Accept the league as it stands?"}, Answer::kNo);
  return ctx.answer == Answer::kYes;
}

LineList UndoNoticeLines(const JournalEntry& update, const std::vector<std::string>& changed) {
  // Only an entry of kind kCorrection is called a correction here, unlike IsCorrection, which also
  // counts an update with a target.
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

std::string WhatIsUndone(const JournalEntry& entry, const std::string& week) {
  const std::string what = week + " " + ShownWeek(entry.week);
  return entry.kind == EntryKind::kCorrection ? what + "'s correction" : what;
}

bool AskToUndo(UpdateContext& ctx, const JournalEntry& update,
               const std::vector<std::string>& changed) {
  ClearScreen(ctx.console);
  OpenCenteredWindow(ctx.console, ctx.styles.NoticeStyle, kNoticeRow,
                     UndoNoticeLines(update, changed));
  Question question{kUndoQuestionRow, kUndoQuestionCol, "Undo " + WhatIsUndone(update) + "?"};
  // With changed files, the one-line question is replaced by two lines asking to put them back as
  // well.
  if (!changed.empty()) {
    question.line1 = "Put back the changed files";
    question.line2 = "and undo " + WhatIsUndone(update) + " anyway?";
  }
  // The answer is kept in ctx.answer, with kNo given as the default. Only kYes counts as consent
  // to undo.
  ctx.answer = Ask(ctx.console, ctx.styles, std::move(question), Answer::kNo);
  return ctx.answer == Answer::kYes;
}

}  // namespace tabulon

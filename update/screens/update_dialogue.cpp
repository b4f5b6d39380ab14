// The update's prompts, questions and messages.
#include "update/screens/update_dialogue.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "league/records.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/download_name.hpp"
#include "platform/core/text.hpp"
#include "screenkit/dialogs.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"

namespace tabulon {
namespace {

constexpr int kBoxInside = 59;
constexpr int kFileFieldWidth = 50;
constexpr int kWeekFieldWidth = 2;
// The row of the question's "Correct?", where a week refused says what a week may be.
constexpr int kWeekRuleRow = 16;

void PrintInBox(Console& console, int row, const char* text) {
  console.Locate(row, 11);
  console.Print(Centered(text, kBoxInside));
}

// A yes/no question of the update, its answer left for the next question that starts from it.
bool AskYesNo(UpdateContext& ctx, Question question, Answer preselected) {
  ctx.answer = Ask(ctx.console, ctx.styles, std::move(question), preselected);
  return ctx.answer == Answer::kYes;
}

// The stored week plus one, as the week field offers it; a stored week that is no number at all
// offers week 1.
std::string OfferedWeek(float stored_week) {
  if (!std::isfinite(stored_week)) return "1";
  return ShownWeek(stored_week + 1.0f);
}

// A message over the backdrop, gone at any key.
void ShowMessage(Console& console, WindowStyles& styles, LineList lines) {
  ClearScreen(console);
  OpenCenteredWindow(console, styles.MessageStyle, kMessageRow, std::move(lines));
}

// The question a concern of the check asks, each line short enough for the question's box.
std::pair<std::string, std::string> QuestionOf(const Concern& concern) {
  const std::string week = ShownWeek(concern.week);
  const std::string other = ShownWeek(concern.other_week);
  switch (concern.kind) {
    case ConcernKind::kStampedForAnotherWeek:
      return {"The file is for week " + other + ".", "Apply it as week " + week + "?"};
    case ConcernKind::kAnotherSeason:
      return {"The file is for season " + std::to_string(concern.season) + ",",
              "the league's updates for " + std::to_string(concern.league_season) + ". Go on?"};
    case ConcernKind::kWeekTaken:
      if (concern.week == concern.other_week) {
        return {"Week " + week + " was already applied", "Apply this file in its place?"};
      }
      return {"Week " + week + " is older than the league's week " + other,
              "Apply it as a correction?"};
    case ConcernKind::kSameFile:
      return {"Already applied for week " + other, "Apply it as week " + week + "?"};
    case ConcernKind::kSkipsWeeks:
      return {"Week " + week + " skips " +
                  WeekRangeText(concern.other_week + 1.0f, concern.week - 1.0f),
              "Apply it anyway?"};
  }
  return {};
}

// The names of the records a correction left as they were, with why, at most kUntouchedShown
// of them; the line on standard error at the end names them all.
LineList UntouchedLines(const std::vector<UntouchedRecord>& untouched) {
  constexpr std::size_t kUntouchedShown = 6;
  LineList lines = {"", "Left as they were:"};
  for (std::size_t i = 0; i < untouched.size() && i < kUntouchedShown; ++i) {
    const std::string why =
        untouched[i].why == UntouchedWhy::kWouldNotFit ? ": would not fit" : ": nothing to correct";
    const std::size_t room = static_cast<std::size_t>(kMessageLineWidth) - why.size();
    lines.push_back(untouched[i].player.substr(0, room) + why);
  }
  if (untouched.size() > kUntouchedShown) {
    lines.push_back("and " + std::to_string(untouched.size() - kUntouchedShown) +
                    " more, listed when Tabulon ends");
  }
  return lines;
}

std::string WeekRule() {
  return "The week is a whole number from " + std::to_string(kFirstWeekOfPlay) + " to " +
         std::to_string(kLastWeekOfPlay);
}

// The week edited again after a refusal: the error tune, and what a week may be across the
// question's row until the next key, which puts back what the note covered.
std::string EditRefusedWeek(Console& console, std::string& week) {
  PlayTune(console, kErrorTune);
  std::vector<Cell> covered;
  for (int col = 1; col <= kScreenColumns; ++col) {
    covered.push_back(console.ReadCell(kWeekRuleRow, col));
  }
  const std::string note = " " + WeekRule() + " ";
  console.SetColor(PcColor::kWhite, PcColor::kBlue);
  console.Locate(kWeekRuleRow, (kScreenColumns - static_cast<int>(note.size())) / 2 + 1);
  console.SetCursorVisible(false);
  console.Print(note);
  return EditField(console, week, 11, 39, kWeekFieldWidth, [&] {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const Cell& cell = covered[static_cast<std::size_t>(col - 1)];
      console.SetColor(cell.fg, cell.bg);
      console.Locate(kWeekRuleRow, col);
      console.Print(std::string(1, static_cast<char>(cell.ch)));
    }
  });
}

}  // namespace

LineList RefusalLines(const Refusal& refusal) {
  const std::string week = ShownWeek(refusal.week);
  switch (refusal.kind) {
    case RefusalKind::kCorrectionsMissing: {
      std::vector<float> weeks;
      for (const NeededCorrection& needed : refusal.missing) {
        weeks.push_back(static_cast<float>(needed.week));
      }
      return {std::string("This file needs the correction") + (weeks.size() == 1 ? "" : "s"),
              "of " + WeeksText(weeks) + " applied first.", "Nothing was changed."};
    }
    case RefusalKind::kWeekNotTaken:
      if (refusal.season != 0) {
        return {"This file corrects week " + week + " of " + std::to_string(refusal.season) + ",",
                "a season the league has not taken.", "Nothing was changed."};
      }
      return {"This file corrects week " + week + ",", "a week the league has not taken.",
              "Nothing was changed."};
    case RefusalKind::kWeekNotHeld:
      return {"Week " + week + " cannot be corrected:", "the journal holds no update of it.",
              "The league was left as it is."};
    case RefusalKind::kKeptFileDamaged:
      return {"Week " + week + " cannot be corrected:",
              "the download file kept for week " + ShownWeek(refusal.other_week),
              "in " + std::string(kJournalDirectory) + " is damaged:", refusal.entry,
              "The league was left as it is."};
    case RefusalKind::kStatisticsFile:
      return {"This is a statistics CSV file.", "Make the download file with",
              "tabulon-capture --week N FILE"};
    case RefusalKind::kFileTooLarge:
      return {"This file is larger than 64 MB:", FileNameLine(refusal.file),
              "no download file is so large.", "Nothing was changed."};
  }
  return {};
}

std::string AskDownloadFile(UpdateContext& ctx, std::string& name) {
  ClearScreen(ctx.console);
  DrawBox(ctx.console, 9, 10, 15, 70);
  PrintInBox(ctx.console, 10, "Input the Name and Location of this week's");
  PrintInBox(ctx.console, 11, "USA TODAY SPORTS CENTER download file");
  PrintInBox(ctx.console, 13, "example: C:\\USA\\WEEK1.CAP");
  // The name is the file system's (UTF-8, or bytes as given on the command line); the field
  // edits code page 437. A name left as it was shown is the one given, byte for byte, so that a
  // name the screen can only show in part (a decomposed accent, a byte that is no character) is
  // still found; an edited one is the file system's again.
  const std::string shown = ShownInCp437(name);
  std::string text = shown;
  // The field's 50 cells scroll over a longer name, up to the longest path.
  const std::string edited =
      EditField(ctx.console, text, 12, 15, kFileFieldWidth, kLongestDownloadName);
  name = edited == TrimRight(shown) ? TrimRight(name) : Cp437ToUtf8(edited);
  return name;
}

bool AskToTryAnotherFile(UpdateContext& ctx) {
  return AskYesNo(ctx, {16, 27, "Can't Find This File", "Try Another File Name?"}, Answer::kYes);
}

// A line that begins as a stamp does but is not one in its exact form: the user is told before
// the week is asked.
void ShowMalformedStamp(UpdateContext& ctx) {
  ShowMessage(ctx.console, ctx.styles,
              {"The stamp line of this file is", "malformed: it is left out, and the",
               "file is read as one without a stamp."});
}

float AskWeekOfPlay(UpdateContext& ctx, const std::optional<DownloadStamp>& stamp,
                    StoredWeek& league_week) {
  ClearScreen(ctx.console);
  // Opened for writing too, as the update will write it: a league whose files may not be
  // written is refused here (error 70), before any question about the week.
  const float stored = league_week.Get(RecordFile::Access::kReadWrite);
  std::string week = stamp ? std::to_string(stamp->week) : OfferedWeek(stored);
  do {
    // Drawn again after a NO over the screen as it stands, in the colours the question left.
    DrawBox(ctx.console, 9, 10, 12, 70);
    PrintInBox(ctx.console, 10, "Input the week of play");
    week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
    while (!IsWeekOfPlay(week)) week = EditRefusedWeek(ctx.console, week);
    week = Trim(week);
    // Started from the last question's answer: after a NO here, or to a question about the
    // file chosen before, NO again.
  } while (!AskYesNo(ctx, {14, 27, "Week " + week, "Correct?"}, ctx.answer));
  return NumericValue(week);
}

// NO is offered first, since a capture chosen by mistake is what these questions are for.
bool AskAboutConcern(UpdateContext& ctx, const Concern& concern) {
  auto [line1, line2] = QuestionOf(concern);
  return AskYesNo(ctx, {14, 27, std::move(line1), std::move(line2)}, Answer::kNo);
}

void ShowRefusal(Console& console, WindowStyles& styles, const Refusal& refusal) {
  ShowMessage(console, styles, RefusalLines(refusal));
}

void ShowCorrected(UpdateContext& ctx, const UpdateResult& result) {
  const std::string week = ShownWeek(result.week);
  const int count = result.records_corrected;
  LineList lines;
  if (count == 0) {
    lines = {"Week " + week + " corrected:", "no record changed."};
  } else {
    lines = {"Week " + week + " corrected: " + std::to_string(count) +
                 (count == 1 ? " record," : " records,"),
             result.weekly_corrected ? "season totals and week " + week + "'s figures."
                                     : "season totals only."};
  }
  if (!result.untouched.empty()) {
    for (std::string& line : UntouchedLines(result.untouched)) lines.push_back(std::move(line));
  }
  ShowMessage(ctx.console, ctx.styles, std::move(lines));
}

}  // namespace tabulon

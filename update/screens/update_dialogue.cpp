// The update run: the prompts for the download file, the week of play and the pause mode, the
// check against earlier updates, then the journal, the index, the scan and the report in their
// fixed order.
#include "update/screens/update_run.hpp"

#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/download_name.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/text.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/end_note.hpp"
#include "update/core/update_plan.hpp"
#include "update/screens/problem_report.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon {
namespace {

constexpr int kBoxInside = 59;
constexpr int kFileFieldWidth = 50;
constexpr int kWeekFieldWidth = 2;

void PrintInBox(Console& console, int row, const char* text) {
  console.Locate(row, 11);
  console.Print(Centered(text, kBoxInside));
}

bool AskYesNo(UpdateContext& ctx, int row, int col, std::string line1, std::string line2) {
  return Verify(ctx.console, ctx.styles, row, col, line1, line2, ctx.answer) == Answer::kYes;
}

// The download file's name as the user types it, into `name`, starting from what it holds; a
// rejected name is offered again as typed. Returns the file to open: "~/" is the home directory,
// and a name not found as typed is found whatever its letter case, as league files are.
std::string AskDownloadFile(UpdateContext& ctx, std::string& name) {
  for (;;) {
    ClearScreen(ctx.console);
    DrawBox(ctx.console, 9, 10, 15, 70);
    PrintInBox(ctx.console, 10, "Input the Name and Location of this week's");
    PrintInBox(ctx.console, 11, "USA TODAY SPORTS CENTER download file");
    PrintInBox(ctx.console, 13, "example: C:\\USA\\WEEK1.CAP");
    // The field's 50 cells scroll over a longer name, up to the longest path.
    name = EditField(ctx.console, name, 12, 15, kFileFieldWidth, kLongestDownloadName);
    std::string file = DownloadFileName(name);
    if (FileExists(file)) return file;
    ctx.answer = Answer::kYes;
    if (!AskYesNo(ctx, 16, 27, "Can't Find This File", "Try Another File Name?")) {
      ctx.leave_note(LookedForNote("can't find the download file", file));
      throw ProgramEnd{0, true};
    }
  }
}

// The stored week plus one, as the week field offers it; a stored week that is no number at all
// offers week 1.
std::string OfferedWeek(float stored_week) {
  if (!std::isfinite(stored_week)) return "1";
  return ShownWeek(stored_week + 1.0f);
}

// Asks for the week of play until the user confirms it, offering the week the file's stamp
// names, else the stored week plus one; `league_week` is the stored week. Anything but a week
// of the season sounds the error tune and is edited again before the question, so a slip of the
// finger can never store week 0 or week 99. It is stored only once the league has been
// journalled.
float AskWeekOfPlay(UpdateContext& ctx, const std::optional<DownloadStamp>& stamp,
                    float& league_week) {
  ClearScreen(ctx.console);
  league_week = ConfigFile().Read().WeekOfPlay;
  std::string week = stamp ? std::to_string(stamp->week) : OfferedWeek(league_week);
  do {
    // Drawn again after a NO over the screen as it stands, in the colours the question left.
    DrawBox(ctx.console, 9, 10, 12, 70);
    PrintInBox(ctx.console, 10, "Input the week of play");
    week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
    while (!IsWeekOfPlay(week)) {
      PlayTune(ctx.console, kErrorTune);
      week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
    }
    week = Trim(week);
  } while (!AskYesNo(ctx, 14, 27, "Week " + week, "Correct?"));
  return NumericValue(week);
}

// A message over the backdrop, gone at any key.
void ShowMessage(UpdateContext& ctx, LineList lines) {
  ClearScreen(ctx.console);
  OpenCenteredWindow(ctx.console, ctx.styles.MessageStyle, kMessageRow, std::move(lines));
}

// A line that begins as a stamp does but is not one in its exact form: the file is read as one
// without a stamp, and the user is told before the week is asked.
void ShowMalformedStamp(UpdateContext& ctx) {
  ShowMessage(ctx, {"The stamp line of this file is", "malformed: it is left out, and the",
                    "file is read as one without a stamp."});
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

// Asks about a concern; NO is offered first, since a capture chosen by mistake is what these
// questions are for.
bool AskAboutConcern(UpdateContext& ctx, const Concern& concern) {
  auto [line1, line2] = QuestionOf(concern);
  ctx.answer = Answer::kNo;
  return AskYesNo(ctx, 14, 27, std::move(line1), std::move(line2));
}

// The message of a refusal, each line at most a message line's width.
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

// What a correction did, before the game offer; the same as the lines left at the end.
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
  ShowMessage(ctx, std::move(lines));
}

// The file and its week, chosen and checked: the file prompt again after a NO or a refusal.
UpdatePlan ChooseUpdate(UpdateContext& ctx) {
  std::string name = ctx.download_name;
  for (;;) {
    const std::string file = AskDownloadFile(ctx, name);
    const StampFound stamped = OnDownloadFile(file, name, [&] { return ReadStamp(file); });
    if (stamped.malformed) ShowMalformedStamp(ctx);
    UpdatePlan plan;
    plan.stamp = stamped.stamp;
    plan.week = AskWeekOfPlay(ctx, stamped.stamp, plan.league_week);
    plan.typed_name = name;
    plan.download.name = file;
    plan.download.digest = OnDownloadFile(file, name, [&] { return DigestOfFile(file); });
    const CheckedPlan checked = CheckEarlierUpdates(
        ctx.journal, std::move(plan),
        [&ctx](const Concern& concern) { return AskAboutConcern(ctx, concern); });
    if (checked.plan) return *checked.plan;
    if (checked.refusal) ShowMessage(ctx, RefusalLines(*checked.refusal));
  }
}

}  // namespace

std::function<int()> ProgressPositions(std::uint32_t seed) {
  auto engine = std::make_shared<std::minstd_rand>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 5)(*engine); };
}

void StatisticalUpdate(UpdateContext& ctx, RunState& state) {
  const UpdatePlan plan = ChooseUpdate(ctx);
  UpdateScreens screens(ctx, state);
  UpdateCore core{ctx.owners, ctx.journal, screens};
  if (const std::optional<Refusal> refused = ApplyUpdatePlan(core, state, plan)) {
    ShowMessage(ctx, RefusalLines(*refused));
    throw ProgramEnd{1, true, RefusalNote(*refused, plan.typed_name)};
  }
  // A correction's report would be the week's again: the one written for the week stands.
  if (state.Result.corrected) {
    ShowCorrected(ctx, state.Result);
    return;
  }
  ProblemPlayersReport(ctx, state);
}

}  // namespace tabulon

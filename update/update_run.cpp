// The update run: the prompts for the download file, the week of play and the pause mode, the
// check against earlier updates, then the journal, the index, the scan and the report in their
// fixed order.
#include "update/update_run.hpp"

#include <cmath>
#include <optional>
#include <random>

#include "platform/download_name.hpp"
#include "platform/durable_files.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/text.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "update/end_note.hpp"
#include "update/problem_report.hpp"
#include "update/update_plan.hpp"
#include "update/update_screens.hpp"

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

// Asks for the week of play until the user confirms it. Anything but a week of the season
// sounds the error tune and is edited again before the question, so a slip of the finger can
// never store week 0 or week 99. It is stored only once the league has been journalled.
float AskWeekOfPlay(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  std::string week = OfferedWeek(ConfigFile().Read().WeekOfPlay);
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

// Asks whether to apply a file again; NO is offered first, since a capture chosen twice by
// mistake is what this question is for.
bool AskApplyAgain(UpdateContext& ctx, const std::string& line1, const std::string& line2) {
  ctx.answer = Answer::kNo;
  return AskYesNo(ctx, 14, 27, line1, line2);
}

UpdatePlan ChooseUpdate(UpdateContext& ctx) {
  std::string name = ctx.download_name;
  for (;;) {
    const std::string file = AskDownloadFile(ctx, name);
    UpdatePlan plan;
    plan.week = AskWeekOfPlay(ctx);
    plan.typed_name = name;
    plan.download.name = file;
    plan.download.digest = OnDownloadFile(file, name, [&] { return DigestOfFile(file); });
    const AnswerApplyAgain ask = [&ctx](const ApplyAgainQuestion& question) {
      return AskApplyAgain(ctx, question.line1, question.line2);
    };
    if (std::optional<UpdatePlan> checked =
            CheckEarlierUpdates(ctx.journal, std::move(plan), ask)) {
      return *checked;
    }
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
  ApplyUpdatePlan(core, state, plan);
  ProblemPlayersReport(ctx, state);
}

}  // namespace tabulon

// The update run: the prompts for the download file, the week of play and the pause mode, then
// the index, the scan and the report in their fixed order.
#include "update/update_run.hpp"

#include <cmath>
#include <iterator>
#include <random>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/text.hpp"
#include "update/problem_report.hpp"
#include "update/scan_loop.hpp"
#include "update/starter_index.hpp"

namespace tabulon {
namespace {

constexpr int kBoxInside = 59;
constexpr int kFileFieldWidth = 50;
constexpr int kWeekFieldWidth = 2;

constexpr const char* kPauseItems[] = {
    "NO PAUSES",
    "PAUSE AFTER EACH PLAYER",
    "PAUSE AFTER EACH NFL TEAM",
};

std::string Centered(std::string text, int width) { return CenterText(text, width); }

void PrintInBox(Console& console, int row, const char* text) {
  console.Locate(row, 11);
  console.Print(Centered(text, kBoxInside));
}

bool AskYesNo(UpdateContext& ctx, int row, int col, std::string line1, std::string line2) {
  Verify(ctx.console, ctx.styles, row, col, line1, line2, ctx.answer);
  return ctx.answer == 1;
}

// The download file's name as the user types it; a rejected name is offered again. The name is
// the user's own, so it is taken exactly as typed.
std::string AskDownloadFile(UpdateContext& ctx) {
  std::string name;
  for (;;) {
    ClearScreen(ctx.console);
    DrawBox(ctx.console, 9, 10, 15, 70);
    PrintInBox(ctx.console, 10, "Input the Name and Location of this week's");
    PrintInBox(ctx.console, 11, "USA TODAY SPORTS CENTER download file");
    PrintInBox(ctx.console, 13, "example: C:\\USA\\WEEK1.CAP");
    name = EditField(ctx.console, name, 12, 15, kFileFieldWidth);
    if (FileExists(name)) return name;
    ctx.answer = 1;
    if (!AskYesNo(ctx, 16, 27, "Can't Find This File", "Try Another File Name?")) {
      throw ProgramEnd{0, true};
    }
  }
}

// The stored week plus one, as the week field offers it; a stored week that is no number at all
// offers week 1.
std::string OfferedWeek(float stored_week) {
  if (!std::isfinite(stored_week)) return "1";
  return Trim(FormatSingle(stored_week + 1.0f));
}

// Asks for the week of play until the user confirms it, and stores it at once.
void AskWeekOfPlay(UpdateContext& ctx, RunState& state) {
  ClearScreen(ctx.console);
  ConfigFile config;
  ConfigRecord record = config.Read();
  state.GameDiskFlag = record.GameDiskFlag;
  std::string week = OfferedWeek(record.WeekOfPlay);
  do {
    // Drawn again after a NO over the screen as it stands, in the colours the question left.
    DrawBox(ctx.console, 9, 10, 12, 70);
    PrintInBox(ctx.console, 10, "Input the week of play");
    week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
  } while (!AskYesNo(ctx, 14, 27, "Week " + week, "Correct?"));
  record.WeekOfPlay = NumericValue(week);
  config.Write(record);
}

void ShowProcessingWindow(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  WindowSpec& notice = ctx.styles.NoticeStyle;
  notice.Row = 10;
  notice.Col = 20;
  notice.Shadow = 1;
  LineList lines = {Centered("Processing Player Files", 40), Centered("Please Stand By", 40), ""};
  Windows(ctx.console, notice, lines, "", "");
}

int AskPauseMode(UpdateContext& ctx) {
  for (;;) {
    WindowSpec& menu = ctx.styles.MenuStyle;
    menu.Row = 16;
    menu.Col = 48;
    menu.Shadow = 1;
    LineList items(std::begin(kPauseItems), std::end(kPauseItems));
    Windows(ctx.console, menu, items, "", "");
    const int choice = menu.Result;
    if (choice >= 1 && choice <= static_cast<int>(std::size(kPauseItems))) {
      ctx.answer = 1;
      if (AskYesNo(ctx, 16, 27, std::string(kPauseItems[choice - 1]) + "?", "")) return choice;
    }
    // After a NO or Esc the menu is shown again; its window goes first, so however often the
    // user changes their mind the windows never pile up beyond the screen pages.
    CloseWindow(ctx.console);
  }
}

}  // namespace

std::function<int()> ProgressPositions(std::uint32_t seed) {
  auto engine = std::make_shared<std::minstd_rand>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 5)(*engine); };
}

void StatisticalUpdate(UpdateContext& ctx, RunState& state) {
  const std::string download_file = AskDownloadFile(ctx);
  AskWeekOfPlay(ctx, state);
  ShowProcessingWindow(ctx);
  BuildStarterIndex(ctx, state.index);
  state.PauseMode = AskPauseMode(ctx);
  {
    DownloadStream download(download_file);
    FindFirstTeam(ctx, state, download);
    ScanDownload(ctx, state, download);
    download.Close();
  }
  ProblemPlayersReport(ctx, state);
}

}  // namespace tabulon

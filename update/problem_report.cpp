// The problem players report on screen, on the printer and on disk.
#include "update/problem_report.hpp"

#include <algorithm>
#include <ctime>

#include "league/tables.hpp"
#include "platform/errors.hpp"
#include "platform/text_files.hpp"
#include "screenkit/screen_services.hpp"
#include "platform/text.hpp"

namespace tabulon {
namespace {

constexpr int kReportWidth = 78;
constexpr int kBoxWidth = 59;
constexpr int kPrintToPrinter = 1;
constexpr int kPrintToDisk = 2;

void ShowExplanation(Console& console) {
  ClearScreen(console);
  DrawBox(console, 7, 10, 15, 70);
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {8, "You may have players whose files were not"},
      {9, "updated due to spelling errors or the fact"},
      {10, "that they just didn't have any stats."},
      {12, "You may print a report of these players to"},
      {13, "either your printer or a disk file for later"},
      {14, "viewing and correction of player files"},
  };
  for (const auto& line : lines) {
    console.Locate(line.row, 11);
    console.Print(Centered(line.text, kBoxWidth));
  }
}

int AskWhereToPrint(UpdateContext& ctx) {
  OpenWindow(ctx.console, ctx.styles.MenuStyle, {.row = 15, .col = 36, .shadow = false},
             {"PRINT TO PRINTER", "PRINT TO DISK"});
  return ctx.styles.MenuStyle.Result;
}

void ShowSavingMessage(UpdateContext& ctx) {
  OpenWindow(ctx.console, ctx.styles.MessageStyle, {.row = 19, .col = 38, .shadow = true},
             {"SAVING PROBLEM.PRN IN DATA DIRECTORY", ""}, "", " PRESS ANY KEY ");
}

// The saving message's window without its wait: shown while the printer takes the report and
// the job is watched (up to about two seconds), so the screen never looks frozen.
void ShowPrintingMessage(UpdateContext& ctx) {
  WindowSpec message = ctx.styles.MessageStyle;
  message.Kind = 0;  // display only: the job's end, not a key, takes it away
  OpenWindow(ctx.console, message, {.row = 19, .col = 38, .shadow = true},
             {"PRINTING PROBLEM PLAYERS REPORT", ""});
  ctx.console.Flush();
}

std::vector<std::string> ReportLines(UpdateContext& ctx, const RunState& state) {
  return ProblemReportLines(state.index, ctx.owners, {state.result.week, ctx.today()});
}

void SaveReport(UpdateContext& ctx, const RunState& state) {
  // Opened before the message, so a file that cannot be created is reported before the user is
  // told it is being saved.
  TextWriter file(kProblemReportFile);
  ShowSavingMessage(ctx);
  for (const std::string& line : ReportLines(ctx, state)) file.WriteLine(line);
  file.Close();
}

void PrintReport(UpdateContext& ctx, const RunState& state) {
  std::string text;
  for (const std::string& line : ReportLines(ctx, state)) {
    text += line;
    text += "\r\n";
  }
  const std::unique_ptr<Printer> printer = ctx.open_printer();
  if (!printer) throw TrappedFailure(kDeviceUnavailable);
  ShowPrintingMessage(ctx);
  try {
    printer->Print(text);
  } catch (...) {
    CloseWindow(ctx.console);
    throw;
  }
  CloseWindow(ctx.console);
}

// How many starters were not updated, in words.
std::string NotUpdated(int count) {
  if (count == 0) return "every starter updated";
  return std::to_string(count) + (count == 1 ? " starter" : " starters") + " not updated";
}

// The listed starters in three columns, each as wide as its longest entry or heading.
void AddPlayerColumns(std::vector<std::string>& lines, const StarterIndex& index,
                      const Owners& owners) {
  struct Row {
    std::string player, slot, team;
  };
  std::vector<Row> rows = {{"PLAYER", "SLOT", "TEAM"}};
  for (const StarterEntry& entry : index) {
    if (!IsProblemPlayer(entry)) continue;
    rows.push_back(
        {TrimRight(entry.PlayerName), SlotName(entry.Slot), owners.OwnerTeam(entry.OwnerNumber)});
  }
  std::size_t player_width = 0;
  std::size_t slot_width = 0;
  for (const Row& row : rows) {
    player_width = std::max(player_width, row.player.size());
    slot_width = std::max(slot_width, row.slot.size());
  }
  constexpr std::size_t kGap = 3;
  for (Row& row : rows) {
    row.player.resize(player_width + kGap, ' ');
    row.slot.resize(slot_width + kGap, ' ');
    lines.push_back(row.player + row.slot + row.team);
  }
}

// A line about the report where it went wrong: "error 61 (DISK FULL): problem.prn".
std::string FailureText(const TrappedFailure& failure) {
  std::string text = "error " + std::to_string(failure.Number());
  if (!ErrorText(failure.Number()).empty()) text += " (" + ErrorText(failure.Number()) + ")";
  return text + ": " + (failure.Name().empty() ? "the printer" : failure.Name());
}

}  // namespace

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

bool IsProblemPlayer(const StarterEntry& entry) {
  return entry.Updated == 0 && entry.Slot < kBenchSlot;
}

std::vector<std::string> ProblemReportLines(const StarterIndex& index, const Owners& owners,
                                            const ReportDay& day) {
  std::vector<std::string> lines = {
      Centered("PROBLEM PLAYERS", kReportWidth),
      " ",
      Centered("The following starter's stat files were not updated", kReportWidth),
      Centered("This may be due to spelling errors or the fact that they", kReportWidth),
      Centered("did not have any stats listed in the download file", kReportWidth),
      "   ",
  };
  const auto count = static_cast<int>(std::count_if(index.begin(), index.end(), IsProblemPlayer));
  lines.push_back("Week " + Trim(FormatSingle(day.week)) + " update, " + day.date + ": " +
                  NotUpdated(count));
  if (count == 0) return lines;
  lines.emplace_back();
  AddPlayerColumns(lines, index, owners);
  return lines;
}

void ProblemPlayersReport(UpdateContext& ctx, RunState& state) {
  // A report that cannot be printed or saved after a completed update must not cost the update
  // or the report: the error is shown, and the choice comes back for the disk, another try, or
  // none.
  UpdateResult& result = state.result;
  for (;;) {
    ShowExplanation(ctx.console);
    const int choice = AskWhereToPrint(ctx);
    if (choice != kPrintToDisk && choice != kPrintToPrinter) return;
    try {
      if (choice == kPrintToDisk) {
        SaveReport(ctx, state);
        result.listed_in = kProblemReportFile;
      } else {
        PrintReport(ctx, state);
        result.listed_in = "the printed report";
      }
      return;
    } catch (const TrappedFailure& failure) {
      result.report_failure = FailureText(failure);
      ctx.show_failure(failure);
    }
  }
}

}  // namespace tabulon
